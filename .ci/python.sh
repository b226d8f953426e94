#!/usr/bin/env bash
# The Python package (python/), the ways Python users install it, each from
# a fresh clone of this checkout and each into a fresh virtual environment
# (python3 -m venv --system-site-packages, which sees Debian's NumPy, Dask
# and pytest; no package index is used):
#   1. pip install --no-build-isolation ./python, then the pytest suite
#      (python/tests: NumPy conventions, accuracy against tests/data, bit
#      identity with the C++ interface's libdravic_cxx built from the same
#      clone by the README's commands, which the tests must find, the
#      distribution object, pandas, Dask on a two-worker LocalCluster);
#   2. pip wheel --no-build-isolation --no-deps ./python, the wheel installed into
#      another environment from a directory outside the clone;
#   3. setup.py sdist, the tarball checked to hold every listed source, and
#      installed from a directory with no repository around it;
#   4. a build without a C++ compiler (pip install), one without NumPy
#      (setup.py build_ext in a venv of its own) and a pip wheel by a Python
#      without NumPy and setuptools' wheel support stop with the message
#      that says what to install.
# (pip install ./python with build isolation fetches setuptools from a
# package index, so it is not tried here.)
# The clone is of the committed tree; changes not yet committed in this
# checkout (tracked and untracked, not ignored) are carried over into it, so
# the tier tests the checkout as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
python=/usr/bin/python3  # Debian's, with python3-numpy and the rest
jobs=${DRAVIC_JOBS:-2}

tools/install-deps.sh core python

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export PIP_NO_INDEX=1 PIP_DISABLE_PIP_VERSION_CHECK=1 PYTHONDONTWRITEBYTECODE=1
failed=()

clone() {
  local dir=$work/$1
  git clone -q "$root" "$dir"
  if [ -n "$(git -C "$root" status --porcelain)" ]; then
    git -C "$root" diff HEAD --binary | git -C "$dir" apply --allow-empty
    git -C "$root" ls-files --others --exclude-standard -z |
      (cd "$root" && xargs -0 -r cp --parents -t "$dir")
  fi
  echo "$dir"
}
venv() { "$python" -m venv --system-site-packages "$work/venv-$1"; echo "$work/venv-$1/bin"; }
# An installed package answers from the environment's site-packages.
answers() {
  (cd "$work" && "$1/python" -c '
import sys, dravic, numpy as np
assert dravic.__file__.startswith(sys.prefix), dravic.__file__
assert isinstance(dravic.ncx2_cdf.ufunc, np.ufunc)
assert abs(dravic.ncx2_cdf(10.0, df=3.0, nc=2.0) - 0.8985649635139986) < 1e-15
assert abs(dravic.ncx2(3, 10).isf(1e-200) - 1118.62185693884) < 1e-9
print("answers from", dravic.__file__)')
}
record() {  # name, status
  if [ "$2" -eq 0 ]; then echo "$1: passed"; else echo "$1: FAILED" >&2; failed+=("$1"); fi
}

src=$(clone clone)
echo "--- the C++ interface's library of the clone (for the bit-identity tests)"
# Where the README's commands put it (build/release), which the tests find
# by themselves; DRAVIC_REQUIRE_CXX_LIBRARY makes its absence a failure.
(cd "$src" && cmake --preset release -DDRAVIC_BUILD_TESTS=OFF -DDRAVIC_BUILD_CLI=OFF \
  > "$work/cmake.log" && cmake --build --preset release -j"$jobs" --target dravic dravic_cxx \
  > "$work/build.log") || { tail -30 "$work/cmake.log" "$work/build.log"; exit 1; }

echo "--- pip install --no-build-isolation ./python, then pytest"
bin=$(venv install)
status=0
(cd "$src" && "$bin/pip" install -q --no-build-isolation ./python) && answers "$bin" &&
  (cd "$work" && DRAVIC_REQUIRE_CXX_LIBRARY=1 \
     "$bin/python" -m pytest -q -rs -p no:cacheprovider "$src/python/tests") || status=$?
record pip-install $status

echo "--- pip wheel, installed elsewhere"
status=0
wheels=$work/wheels
(cd "$(clone wheel)" && "$bin/pip" wheel -q --no-build-isolation --no-deps -w "$wheels" ./python) &&
  bin2=$(venv wheel) && (cd "$wheels" && "$bin2/pip" install -q dravic-*.whl) &&
  answers "$bin2" || status=$?
record wheel $status

echo "--- sdist, built with no repository around it"
status=0
sdist=$work/sdist
(cd "$(clone sdist)/python" && "$python" setup.py -q sdist -d "$sdist" > "$work/sdist.log" 2>&1) ||
  { cat "$work/sdist.log"; status=1; }
if [ $status -eq 0 ]; then
  tarball=$(ls "$sdist"/dravic-*.tar.gz)
  listed=$(cat "$root/cmake/sources.txt" "$root/cmake/interface_sources.txt" | grep -c '^src/')
  carried=$(tar tzf "$tarball" | grep -cE '^dravic-[^/]+/dravic_src/src/.*\.cpp$' || true)
  links=$(tar tvzf "$tarball" | grep -c '^l' || true)
  echo "sdist: $(du -k "$tarball" | cut -f1) KB, $carried of $listed listed sources, $links links"
  [ "$carried" -eq "$listed" ] && [ "$links" -eq 0 ] || { echo "the sdist is incomplete" >&2; status=1; }
  mkdir -p "$work/elsewhere"
  tar xzf "$tarball" -C "$work/elsewhere"
  bin3=$(venv sdist)
  if [ $status -eq 0 ]; then
    (cd "$work/elsewhere" && "$bin3/pip" install -q --no-build-isolation ./dravic-*/) &&
      answers "$bin3" || status=$?
  fi
fi
record sdist $status

echo "--- no compiler, no NumPy: a message that says what to install"
expect_message() {  # name, pattern, command...
  local name=$1 pattern=$2
  shift 2
  if "$@" > "$work/$name.log" 2>&1; then
    echo "$name: the build succeeded" >&2
    failed+=("$name")
  elif ! grep -q "$pattern" "$work/$name.log"; then
    tail -20 "$work/$name.log" >&2
    echo "$name: the build did not say what to install" >&2
    failed+=("$name")
  else
    echo "$name: $(grep -o "dravic: $pattern[^.]*" "$work/$name.log" | head -1)"
  fi
}
bin4=$(venv no-compiler)
expect_message no-compiler 'no C++ compiler found' env CC=/nonexistent/c++ CXX=/nonexistent/c++ \
  "$bin4/pip" install --no-build-isolation "$(clone no-compiler)/python"
# A venv without the system's packages has setuptools but neither NumPy nor
# the wheel package that pip's build would need, so the build step runs
# through setup.py itself.
"$python" -m venv "$work/venv-no-numpy"
no_numpy=$(clone no-numpy)
expect_message no-numpy 'NumPy is needed to build' \
  sh -c "cd '$no_numpy/python' && '$work/venv-no-numpy/bin/python' setup.py build_ext"
# pip wheel with that venv's Python, as with a python3 first on PATH that
# sees neither Debian's NumPy nor the wheel package.
expect_message no-wheel-support "setuptools' wheel support" \
  "$work/venv-no-numpy/bin/pip" wheel --no-build-isolation --no-deps -w "$work/no-wheels" \
  "$no_numpy/python"

if [ ${#failed[@]} -gt 0 ]; then
  echo "Python package tier failed: ${failed[*]}" >&2
  exit 1
fi
echo "Python package: pip install (and the tests), wheel, sdist, the three messages"
