#!/usr/bin/env bash
# The project's one version: VERSION, which CMake reads into PROJECT_VERSION
# (the libraries, the package files, the tool's --version and its man page),
# must equal the R package's DESCRIPTION Version, the Python package's
# pyproject.toml version and __version__, CITATION.cff's version, and the
# newest release heading of CHANGELOG.md.
set -euo pipefail
cd "$(dirname "$0")/.."
want=$(head -n 1 VERSION)
[[ $want =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || { echo "VERSION is not MAJOR.MINOR.PATCH: '$want'" >&2; exit 1; }
failed=0
check() {
  local where=$1 got=$2
  if [[ $got != "$want" ]]; then
    echo "version: $where says '$got', VERSION says '$want'" >&2
    failed=1
  fi
}
check r/DESCRIPTION "$(sed -n 's/^Version:[[:space:]]*//p' r/DESCRIPTION)"
check python/pyproject.toml "$(sed -n 's/^version[[:space:]]*=[[:space:]]*"\(.*\)"/\1/p' python/pyproject.toml)"
check python/dravic/__init__.py "$(sed -n 's/^__version__[[:space:]]*=[[:space:]]*"\(.*\)"/\1/p' python/dravic/__init__.py)"
check CITATION.cff "$(sed -n 's/^version:[[:space:]]*"\{0,1\}\([^"]*\)"\{0,1\}[[:space:]]*$/\1/p' CITATION.cff)"
check CHANGELOG.md "$(sed -n 's/^## \[\([0-9][0-9.]*\)\].*/\1/p' CHANGELOG.md | head -n 1)"
[[ $failed -eq 0 ]] && echo "version: $want everywhere"
exit $failed
