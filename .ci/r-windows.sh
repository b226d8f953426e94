#!/usr/bin/env bash
# The R package's two DLLs as R for Windows builds them, for i686 and
# x86_64, with Debian's mingw-w64 compilers in place of Rtools: from a source
# tarball made by R CMD build r, r/configure.win writes src/Makevars and the
# def files, and make runs src/Makevars with R's own winshlib.mk (the rule
# that links $(SHLIB_LD) -shared $(DLLFLAGS) -o dravic.dll dravic-win.def
# $(OBJECTS) $(ALL_LIBS)), over the variables of R's Windows Makeconf that the
# rules read. The host DLL (dravic.dll) compiles against R's headers
# (Debian's: the API is the same) and links with an import library for
# R.dll made here from the R routines its objects call. Then, for each
# architecture:
#   - the library's DLL (dravic-library.dll) exports exactly the twenty
#     routines, ordinals 1 to 20 in byte order of the names
#     (tools/check_pe.py --exports-only), and r/tools/call-dll.c, built by
#     the same compiler, loads it under Wine (wine for i686, wine64 for
#     x86_64) and calls each routine by name, cdecl, every argument by
#     address, as .C() does;
#   - the host DLL exports R_init_dravic alone and imports the library's DLL
#     and R.dll; r/tools/load-host.c loads it under Wine beside the library's
#     DLL and a stand-in R.dll (stubs that are never called) and finds its
#     initialiser. Its .Call entry points need R itself and are not called.
# Installs the Debian packages it needs when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

tools/install-deps.sh r windows

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone -q "$root" "$work/clone"
(cd "$work" && R CMD build --no-manual --no-build-vignettes clone/r >/dev/null)
winshlib=$(Rscript -e 'cat(file.path(R.home("share"), "make", "winshlib.mk"))')
rinclude=$(Rscript -e 'cat(R.home("include"))')
failed=()

for arch in i686 x86_64; do
  start=$SECONDS
  echo "--- $arch: dravic-library.dll and dravic.dll as R's winshlib.mk links them"
  dir="$work/$arch"
  mkdir -p "$dir"
  tar xzf "$work"/dravic_*.tar.gz -C "$dir"
  pkg="$dir/dravic"
  (cd "$pkg" && sh ./configure.win)
  cross=$arch-w64-mingw32
  # R's Windows toolchain computes doubles in SSE2 registers on i686 as well.
  case $arch in
    i686) machine_flags="-mfpmath=sse -msse2 -mstackrealign"; prefix=_ ;;
    *) machine_flags=""; prefix= ;;
  esac
  # The import library of R.dll: the R routines and variables that the host
  # objects refer to (variables through __imp_, as R's headers declare them
  # on Windows), and a stand-in R.dll of the same names for loading.
  probe="$dir/probe"
  mkdir -p "$probe"
  for source in "$pkg"/src/host/*.cpp; do
    $cross-g++-posix -std=gnu++17 -I"$rinclude" -I"$pkg/src/library" -I"$pkg/src/include" \
      -c "$source" -o "$probe/$(basename "${source%.cpp}").o"
  done
  $cross-nm -u "$probe"/*.o | awk '{print $NF}' | sed -e "s/^__imp_$prefix/DATA /" -e "s/^$prefix//" |
    grep -E '^(DATA )?(R_|Rf_|REAL$|INTEGER$|XLENGTH$|TYPEOF$|SET_VECTOR_ELT$|VECTOR_ELT$|LENGTH$)' |
    LC_ALL=C sort -u > "$probe/symbols"
  {
    echo "LIBRARY R.dll"
    echo "EXPORTS"
    awk '{ if ($1 == "DATA") print "  " $2 " DATA"; else print "  " $1 }' "$probe/symbols"
  } > "$probe/R.def"
  $cross-dlltool -d "$probe/R.def" -l "$dir/libR.a" -D R.dll
  {
    awk '$1 == "DATA" { print "double " $2 " = 0;" }' "$probe/symbols"
    awk '$1 != "DATA" { print "void " $1 "(void) {}" }' "$probe/symbols"
  } > "$probe/R.c"
  # The part of R's etc/Makeconf (Windows) that compiling and linking a
  # package's C++ sources reads. Rtools' compilers carry only static
  # runtime libraries, so its DLLs hold libgcc, libstdc++ and the threads
  # library; Debian's mingw-w64 is told so with -static.
  cat > "$dir/Makeconf" <<MAKECONF
CXX = $cross-g++-posix
CXX17 = \$(CXX)
CXX17STD = -std=gnu++17
CXXFLAGS = -O2 -Wall $machine_flags
CXX_VISIBILITY =
ALL_CPPFLAGS = -DNDEBUG -I"$rinclude" \$(PKG_CPPFLAGS) \$(CLINK_CPPFLAGS) \$(CPPFLAGS)
ALL_CXXFLAGS = \$(PKG_CXXFLAGS) \$(CXXFLAGS)
SHLIB_LD = \$(CXX)
SHLIB_LDFLAGS = -shared
DLLFLAGS = -static-libgcc -static-libstdc++ -static
ALL_LIBS = \$(PKG_LIBS) -L"$dir" -lR
NM = $cross-nm
SED = sed
ECHO = echo
.SUFFIXES: .cpp .o
.cpp.o:
	\$(CXX) \$(ALL_CPPFLAGS) \$(ALL_CXXFLAGS) -c \$< -o \$@
MAKECONF
  (cd "$pkg/src" && make -f Makevars -f "$dir/Makeconf" -f "$winshlib" SHLIB=dravic.dll) ||
    { failed+=("$arch-build"); continue; }
  library="$pkg/src/dravic-library.dll"
  host="$pkg/src/dravic.dll"
  # The library's def file, but for the DLL's name.
  [ -f "$pkg/src/dravic-library-win.def" ] &&
    cmp -s <(grep -v '^LIBRARY' "$pkg/src/dravic-library-win.def") \
      <(grep -v '^LIBRARY' "$root/src/export/dravic.def") ||
    { echo "dravic-library-win.def is not the library's def file" >&2; failed+=("$arch-def"); }
  /usr/bin/python3 tools/check_pe.py --machine "$arch" --exports-only "$library" ||
    failed+=("$arch-exports")
  $cross-objdump -p "$library" | grep 'DLL Name' || true
  # The host: its one export, and its imports.
  host_exports=$($cross-objdump -p "$host" | awk '/\[Ordinal\/Name Pointer\] Table/ {t = 1; next} t && NF == 0 {t = 0} t {print $NF}' | tr '\n' ' ')
  echo "dravic.dll exports: $host_exports"
  [ "$host_exports" = "R_init_dravic " ] || { echo "dravic.dll exports more than R_init_dravic" >&2; failed+=("$arch-host-exports"); }
  imports=$($cross-objdump -p "$host" | awk '/DLL Name/ {print $3}' | tr '\n' ' ')
  echo "dravic.dll imports: $imports"
  case " $imports " in
    *" dravic-library.dll "*" R.dll "* | *" R.dll "*" dravic-library.dll "*) ;;
    *) echo "dravic.dll does not import dravic-library.dll and R.dll" >&2; failed+=("$arch-host-imports") ;;
  esac

  "$cross-gcc" -O2 -Wall -o "$pkg/src/call-dll.exe" r/tools/call-dll.c
  "$cross-gcc" -O2 -Wall -o "$pkg/src/load-host.exe" r/tools/load-host.c
  "$cross-gcc" -shared -o "$pkg/src/R.dll" "$probe/R.c" "$probe/R.def"
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  if [ "$arch" = i686 ]; then
    wine_program=wine
    export WINEARCH=win32 WINEPREFIX="$dir/wineprefix"
  else
    wine_program=/usr/lib/wine/wine64
    [ -x "$wine_program" ] || wine_program=wine64
    export WINEARCH=win64 WINEPREFIX="$dir/wineprefix"
  fi
  (cd "$pkg/src" && "$wine_program" call-dll.exe dravic-library.dll) || failed+=("$arch-calls")
  (cd "$pkg/src" && "$wine_program" load-host.exe) || failed+=("$arch-host-load")
  echo "$arch: $((SECONDS - start)) s"
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "R-style Windows builds failed: ${failed[*]}" >&2
  exit 1
fi
echo "R-style Windows builds: i686 and x86_64, the library's DLL exports the twenty routines" \
  "and answers under Wine, the host DLL loads with its imports"
