#!/usr/bin/env bash
# The R package's DLL as R for Windows builds it, for i686 and x86_64, with
# Debian's mingw-w64 compilers in place of Rtools: from a source tarball
# made by R CMD build r, r/configure.win writes src/Makevars and
# src/dravic-win.def, and make runs src/Makevars with R's own winshlib.mk
# (the rule that links $(SHLIB_LD) -shared $(DLLFLAGS) -o dravic.dll
# dravic-win.def $(OBJECTS)), over the variables of R's Windows Makeconf that
# the rule and the compile step read. Then, for each DLL:
#   - its export table holds exactly the twenty routines, ordinals 1 to 20
#     in byte order of the names (tools/check_pe.py --exports-only);
#   - r/tools/call-dll.c, built by the same compiler, loads it under Wine
#     (wine for i686, wine64 for x86_64) and calls each routine by name,
#     cdecl, every argument by address, as .C() does.
# Installs the Debian packages it needs when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

tools/install-deps.sh r windows

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone -q "$root" "$work/clone"
(cd "$work" && R CMD build --no-manual clone/r >/dev/null)
winshlib=$(Rscript -e 'cat(file.path(R.home("share"), "make", "winshlib.mk"))')
failed=()

for arch in i686 x86_64; do
  start=$SECONDS
  echo "--- $arch: dravic.dll as R's winshlib.mk links it"
  dir="$work/$arch"
  mkdir -p "$dir"
  tar xzf "$work"/dravic_*.tar.gz -C "$dir"
  pkg="$dir/dravic"
  (cd "$pkg" && sh ./configure.win)
  cross=$arch-w64-mingw32
  # R's Windows toolchain computes doubles in SSE2 registers on i686 as well.
  case $arch in
    i686) machine_flags="-mfpmath=sse -msse2 -mstackrealign" ;;
    *) machine_flags="" ;;
  esac
  # The part of R's etc/Makeconf (Windows) that compiling and linking a
  # package's C++ sources reads. Rtools' compilers carry only static
  # runtime libraries, so its DLLs hold libgcc and libstdc++; Debian's
  # mingw-w64 is told so with -static-libstdc++.
  cat > "$dir/Makeconf" <<EOF
CXX = $cross-g++-posix
CXX17 = \$(CXX)
CXX17STD = -std=gnu++17
CXXFLAGS = -O2 -Wall $machine_flags
CXX_VISIBILITY =
ALL_CPPFLAGS = -DNDEBUG \$(PKG_CPPFLAGS) \$(CLINK_CPPFLAGS) \$(CPPFLAGS)
ALL_CXXFLAGS = \$(PKG_CXXFLAGS) \$(CXXFLAGS)
SHLIB_LD = \$(CXX)
SHLIB_LDFLAGS = -shared
DLLFLAGS = -static-libgcc -static-libstdc++
ALL_LIBS = \$(PKG_LIBS)
NM = $cross-nm
SED = sed
ECHO = echo
.SUFFIXES: .cpp .o
.cpp.o:
	\$(CXX) \$(ALL_CPPFLAGS) \$(ALL_CXXFLAGS) -c \$< -o \$@
EOF
  (cd "$pkg/src" && make -f Makevars -f "$dir/Makeconf" -f "$winshlib" SHLIB=dravic.dll) ||
    { failed+=("$arch-build"); continue; }
  dll="$pkg/src/dravic.dll"
  [ -f "$pkg/src/dravic-win.def" ] && cmp -s "$pkg/src/dravic-win.def" "$root/src/export/dravic.def" ||
    { echo "dravic-win.def is not the library's def file" >&2; failed+=("$arch-def"); }
  /usr/bin/python3 tools/check_pe.py --machine "$arch" --exports-only "$dll" ||
    failed+=("$arch-exports")
  $cross-objdump -p "$dll" | grep 'DLL Name' || true

  "$cross-gcc" -O2 -Wall -o "$pkg/src/call-dll.exe" r/tools/call-dll.c
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  if [ "$arch" = i686 ]; then
    wine_program=wine
    export WINEARCH=win32 WINEPREFIX="$dir/wineprefix"
  else
    wine_program=/usr/lib/wine/wine64
    [ -x "$wine_program" ] || wine_program=wine64
    export WINEARCH=win64 WINEPREFIX="$dir/wineprefix"
  fi
  (cd "$pkg/src" && "$wine_program" call-dll.exe) || failed+=("$arch-calls")
  echo "$arch: $((SECONDS - start)) s"
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "R-style Windows builds failed: ${failed[*]}" >&2
  exit 1
fi
echo "R-style Windows builds: i686 and x86_64 export the twenty routines and answer under Wine"
