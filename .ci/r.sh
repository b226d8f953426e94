#!/usr/bin/env bash
# The R package, the ways R users install it, each from a fresh clone of the
# committed tree and each into a private library (never the system's):
#   1. R CMD INSTALL r
#   2. install.packages("r", repos = NULL, type = "source")
#   3. remotes::install_local("r")
#   4. devtools::install("r")
#   5. R CMD build r, then R CMD INSTALL of the tarball from a directory
#      outside the clone (the tarball holds every source as a plain file).
# Each installed package answers a call. A clone whose symbolic links were
# checked out as text files, and one whose links differ from the source
# list, must fail with the message that says what to do.
# Then R CMD check --as-cran on the tarball: no ERROR, no WARNING, and no
# NOTE beyond those r/README.md explains. Then the checked package's inverses
# on the library's reference inversions, and last, the installed shared
# object exports the twenty routines and nothing else.
# Installs R and the packages it uses when missing (Debian packages).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

tools/install-deps.sh r

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A fresh clone per route: an install in place leaves objects in r/src.
clone() { git clone -q "$root" "$work/clone-$1"; echo "$work/clone-$1/r"; }
export R_LIBS_USER="$work/none"  # nothing from a user library
failed=()

# A fresh private library per route; `answers` loads the package from it
# and checks one value of each kind of routine call.
library_for() { mkdir -p "$work/lib-$1"; echo "$work/lib-$1"; }
answers() {
  Rscript -e "library(dravic, lib.loc = '$1')" -e '
    stopifnot(abs(pnchisq(3, 2, 1) - 0.6206436532195) < 1e-12,
              abs(qnchisq(0.6206436532195, 2, 1) - 3) < 1e-7)
    cat("answers from", find.package("dravic"), "\n")'
}
route() {
  local name=$1
  shift
  local start=$SECONDS
  echo "--- $name"
  if "$@" && answers "$work/lib-$name"; then
    echo "$name: installed and answered ($((SECONDS - start)) s)"
  else
    echo "$name: FAILED" >&2
    failed+=("$name")
  fi
}

route r-cmd-install R CMD INSTALL -l "$(library_for r-cmd-install)" "$(clone r-cmd-install)"
route install-packages Rscript -e "install.packages('$(clone install-packages)', repos = NULL,
  type = 'source', lib = '$(library_for install-packages)')"
route remotes Rscript -e ".libPaths('$(library_for remotes)')" -e "
  remotes::install_local('$(clone remotes)', upgrade = 'never', dependencies = FALSE,
                         force = TRUE)"
route devtools Rscript -e ".libPaths('$(library_for devtools)')" -e "
  devtools::install('$(clone devtools)', upgrade = 'never', dependencies = FALSE)"

# R CMD build in a directory of its own, then the tarball alone elsewhere.
mkdir -p "$work/build" "$work/elsewhere"
pkg=$(clone r-cmd-build)
(cd "$work/build" && R CMD build --no-manual "$pkg")
tarball=$(ls "$work"/build/dravic_*.tar.gz)
links=$(tar tvzf "$tarball" | grep -c '^l' || true)
sources=$(tar tzf "$tarball" | grep -c '^dravic/src/dravic_.*\.cpp$' || true)
listed=$(grep -c '^src/.*\.cpp$' "$root/cmake/sources.txt")
echo "tarball: $(du -k "$tarball" | cut -f1) KB, $sources of $listed listed sources, $links links"
if [ "$links" -ne 0 ] || [ "$sources" -ne "$listed" ]; then
  echo "the tarball is incomplete" >&2
  failed+=(r-cmd-build)
fi
cp "$tarball" "$work/elsewhere/"
route r-cmd-build sh -c "cd '$work/elsewhere' && R CMD INSTALL -l '$(library_for r-cmd-build)' dravic_*.tar.gz"

# Links checked out as text (git on Windows without core.symlinks): the
# install stops with the message that says what to do.
git clone -q -c core.symlinks=false "$root" "$work/textlinks"
if R CMD INSTALL -l "$(library_for textlinks)" "$work/textlinks/r" > "$work/textlinks.log" 2>&1; then
  echo "an install without the library's sources succeeded" >&2
  failed+=(textlinks)
elif ! grep -q 'core.symlinks=true' "$work/textlinks.log"; then
  cat "$work/textlinks.log" >&2
  echo "an install without the library's sources did not say what to do" >&2
  failed+=(textlinks)
else
  grep '^configure:' "$work/textlinks.log" | head -3
fi

# A source list and links that differ: configure names the link to add, or
# the one to remove.
expect_refusal() {  # name, pattern, clone directory
  if R CMD INSTALL -l "$(library_for "$1")" "$3/r" > "$work/$1.log" 2>&1; then
    echo "$1: the install succeeded" >&2
    failed+=("$1")
  elif ! grep -q "$2" "$work/$1.log"; then
    cat "$work/$1.log" >&2
    echo "$1: the install did not say what to do" >&2
    failed+=("$1")
  else
    grep "$2" "$work/$1.log"
  fi
}
missing=$(clone missing-link)
rm "$missing/src/dravic_special_erf.cpp"
expect_refusal missing-link 'ln -s ../../src/special/erf.cpp r/src/dravic_special_erf.cpp' "${missing%/r}"
stale=$(clone stale-link)
ln -s ../../src/special/erf.cpp "$stale/src/dravic_special_extra.cpp"
expect_refusal stale-link 'dravic_special_extra.cpp is not in the library.s source list' "${stale%/r}"

# R CMD check --as-cran on the tarball.
echo "--- R CMD check --as-cran"
start=$SECONDS
cd "$work/build"
status=0
_R_CHECK_FORCE_SUGGESTS_=false R CMD check --as-cran --no-manual "$tarball" || status=$?
log=dravic.Rcheck/00check.log
echo "R CMD check: $((SECONDS - start)) s"
# The NOTEs that r/README.md explains (each a heading of the check log): a
# first submission (with a network), the time that cannot be verified
# without a network, and no routine registration.
allowed='checking (CRAN incoming feasibility|for future file timestamps|compiled code) '
if [ $status -ne 0 ] || grep -qE '^\* checking .* (ERROR|WARNING)$' "$log" ||
   grep -qE '^Status:.*(ERROR|WARNING)' "$log"; then
  echo "R CMD check reported an ERROR or WARNING" >&2
  for f in dravic.Rcheck/tests/*.Rout.fail; do [ -f "$f" ] && tail -40 "$f" >&2; done
  failed+=(check)
elif grep -E '^\* checking .* NOTE$' "$log" | grep -vqE "$allowed"; then
  grep -E '^\* checking .* NOTE$' "$log" >&2
  echo "R CMD check reported a NOTE that r/README.md does not explain" >&2
  failed+=(check)
fi
grep -E '^Status:' "$log" || true

# The package's own refinement on the library's reference inversions, the
# problems the C++ interface is held to as well.
echo "--- inverses on tests/data/inversions.csv"
if ! (cd "$root" && Rscript r/tools/check-inversions.R "$work/build/dravic.Rcheck"); then
  failed+=(inversions)
fi

so=dravic.Rcheck/dravic/libs/dravic.so
expected="alngam_ cdfchn_ cumchi_ cumchn_ cumgam_ erf_ erfc1_ exparg_ gam1_ gamma_ gratio_ invr_ ipmpar_ revlpl_ rexp_ rlog_ spmpar_ stinvr_ stzror_ zror_"
exported=$(nm -D --defined-only "$so" | awk '{print $3}' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')
if [ "$exported" != "$expected" ]; then
  echo "the package's shared object exports: $exported" >&2
  echo "expected exactly: $expected" >&2
  failed+=(exports)
fi

if [ ${#failed[@]} -gt 0 ]; then
  echo "R package tier failed: ${failed[*]}" >&2
  exit 1
fi
echo "R package: five install routes, check --as-cran, the twenty exports only"
