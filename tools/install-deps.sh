#!/usr/bin/env bash
# Installs the Debian packages that a group of the project's jobs needs,
# only those that are missing. Groups: core (build, tests, the command-line
# tool), lint, tidy, windows, r, python, bench, fuzz, valgrind, docs; "all"
# for every group. (docs: Doxygen, groff for the man page, and Chromium, with
# which the rendered reference is looked at by hand.)
# Needs root (or sudo) when something is missing.
set -euo pipefail

declare -A group_packages=(
  [core]="cmake g++ make pkg-config libgtest-dev libgmock-dev libcli11-dev"
  [lint]="clang-format"
  [tidy]="clang clang-tidy libclang-rt-14-dev"
  [windows]="googletest g++-mingw-w64-i686 binutils-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 wine wine32:i386 wine64 g++-multilib python3-pefile"
  [r]="r-base-core r-base-dev r-cran-tinytest r-cran-pwr r-cran-remotes r-cran-devtools r-cran-pkgbuild devscripts r-cran-knitr r-cran-rmarkdown pandoc qpdf"
  [python]="git python3-dev python3-venv python3-pip python3-setuptools python3-wheel python3-numpy python3-pytest python3-dask python3-distributed python3-pandas python3-mpmath"
  [bench]="libbenchmark-dev libboost-dev r-mathlib r-base-core time"
  [fuzz]="clang libclang-rt-14-dev"
  [valgrind]="valgrind"
  [docs]="doxygen groff-base python3 chromium"
)

groups=("$@")
[ ${#groups[@]} -gt 0 ] || groups=(core)
if [ "${groups[0]}" = all ]; then groups=(core lint tidy windows r python bench fuzz valgrind docs); fi

wanted=()
need_i386=0
for g in "${groups[@]}"; do
  [ -n "${group_packages[$g]+x}" ] || { echo "unknown group: $g" >&2; exit 2; }
  for pkg in ${group_packages[$g]}; do
    case $pkg in *:i386) need_i386=1 ;; esac
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      wanted+=("$pkg")
    fi
  done
done

[ ${#wanted[@]} -gt 0 ] || exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
if [ $need_i386 -eq 1 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
fi
echo "installing: ${wanted[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${wanted[@]}" >/dev/null
