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
# The tarball holds every source of both lists as a plain file and the
# built vignette. Then R CMD check --as-cran on the tarball (which runs the
# tests and rebuilds the vignette): no ERROR, no WARNING, and no NOTE beyond
# those r/README.md explains (none of the package's own). Then the checked
# package against the C++ interface: bit for bit on a random sample (the
# interface's values from a program linked with the objects of the package's
# shared object) and within the interface's bounds on its reference data;
# its inverses on the library's reference inversions; and last, the
# installed library exports the twenty routines and nothing else, and the
# package's own shared object only its initialiser.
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
              abs(.C("cumchn_", 3, 2, 1, 0, 0, PACKAGE = "dravic")[[4]] - 0.6206436532195) < 1e-12,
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
interface=$(tar tzf "$tarball" | grep -c '^dravic/src/library/interface/.*\.cpp$' || true)
interface_listed=$(grep -c '^src/interface/.*\.cpp$' "$root/cmake/interface_sources.txt")
copies=$(tar tzf "$tarball" | grep '^dravic/src/library/.*\.cpp$' | grep -vc '/library/interface/' || true)
vignette=$(tar tzf "$tarball" | grep -c '^dravic/inst/doc/dravic\.html$' || true)
echo "tarball: $(du -k "$tarball" | cut -f1) KB, $sources of $listed listed sources," \
  "$interface of $interface_listed interface sources, $links links, vignette: $vignette"
if [ "$links" -ne 0 ] || [ "$sources" -ne "$listed" ] || [ "$interface" -ne "$interface_listed" ] ||
   [ "$copies" -ne 0 ] || [ "$vignette" -ne 1 ]; then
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
# The NOTEs that r/README.md explains (each a heading of the check log),
# none of them the package's: a first submission (with a network) and the
# time that cannot be verified without a network.
allowed='checking (CRAN incoming feasibility|for future file timestamps) '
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

# The package against the interface: its values bit for bit, from a
# program linked with the very objects of the first route's shared object
# (compiled in place in that clone), and the interface's reference data.
echo "--- the package against the C++ interface"
objects="$work/clone-r-cmd-install/r/src"
if ! (cd "$objects" && ${CXX:-g++} -std=gnu++17 -O2 -ffp-contract=off -Iinclude \
        -o "$work/interface-values" "$root/r/tools/interface-values.cpp" host/cxx_*.o \
        $(ls dravic_*.o | grep -v '^dravic_export_')) ||
   ! (cd "$root" && Rscript r/tools/check-interface.R "$work/interface-values" \
        "$work/build/dravic.Rcheck"); then
  failed+=(interface)
fi
echo "--- inverses on tests/data/inversions.csv"
if ! (cd "$root" && Rscript r/tools/check-inversions.R "$work/build/dravic.Rcheck"); then
  failed+=(inversions)
fi

libs=dravic.Rcheck/dravic/libs
expected="alngam_ cdfchn_ cumchi_ cumchn_ cumgam_ erf_ erfc1_ exparg_ gam1_ gamma_ gratio_ invr_ ipmpar_ revlpl_ rexp_ rlog_ spmpar_ stinvr_ stzror_ zror_"
exported=$(nm -D --defined-only "$libs/dravic-library.so.1" | awk '{print $3}' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')
if [ "$exported" != "$expected" ]; then
  echo "the library's shared object exports: $exported" >&2
  echo "expected exactly: $expected" >&2
  failed+=(exports)
fi
# The host object: its initialiser (and the weak template instances of the
# C++ runtime that every C++ object may carry), nothing of the library.
host=$(nm -D --defined-only "$libs/dravic.so" | awk '$2 != "W" && $2 != "V" {print $3}' | tr '\n' ' ' | sed 's/ $//')
if [ "$host" != "R_init_dravic" ] || nm -D --defined-only "$libs/dravic.so" | grep -q '_ZN6dravic'; then
  echo "the package's shared object exports: $host" >&2
  failed+=(host-exports)
fi

if [ ${#failed[@]} -gt 0 ]; then
  echo "R package tier failed: ${failed[*]}" >&2
  exit 1
fi
echo "R package: five install routes, check --as-cran, the interface bit for bit, the twenty exports only"
