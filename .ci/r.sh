#!/usr/bin/env bash
# The R package: installs R and tinytest when missing (Debian packages),
# brings the library's sources into r/ (r/bootstrap.sh), builds the source
# package and runs `R CMD check --no-manual` on it. Fails on any ERROR or
# WARNING; NOTEs are printed and allowed (r/README.md explains the one
# expected on a strict check: no routine registration, deliberately).
# Then checks that the package's shared object exports the twenty routines
# and nothing else (so also no R_init_dravic initialiser).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

tools/install-deps.sh r

r/bootstrap.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
R CMD build --no-manual "$root/r"
tarball=$(ls dravic_*.tar.gz)

status=0
_R_CHECK_FORCE_SUGGESTS_=false R CMD check --no-manual "$tarball" || status=$?
log=dravic.Rcheck/00check.log
if [ -f "$log" ]; then
  grep -E '^Status:' "$log" || true
fi
if [ $status -ne 0 ] || grep -qE '^\* checking .* (ERROR|WARNING)$' "$log" ||
   grep -qE '^Status:.*(ERROR|WARNING)' "$log"; then
  echo "R CMD check reported an ERROR or WARNING" >&2
  for f in dravic.Rcheck/tests/*.Rout.fail; do [ -f "$f" ] && tail -40 "$f" >&2; done
  exit 1
fi

so=dravic.Rcheck/dravic/libs/dravic.so
expected="alngam_ cdfchn_ cumchi_ cumchn_ cumgam_ erf_ erfc1_ exparg_ gam1_ gamma_ gratio_ invr_ ipmpar_ revlpl_ rexp_ rlog_ spmpar_ stinvr_ stzror_ zror_"
exported=$(nm -D --defined-only "$so" | awk '{print $3}' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')
if [ "$exported" != "$expected" ]; then
  echo "the package's shared object exports: $exported" >&2
  echo "expected exactly: $expected" >&2
  exit 1
fi
echo "R package: check passed; the shared object exports the twenty routines only"
