/* Loads the package's host DLL (dravic.dll) as R for Windows loads a
 * package's DLL and finds its initialiser: the loader must resolve its
 * imports, the library's DLL (dravic-library.dll) beside it and R.dll (a
 * stand-in here, whose routines are never called). Exits 0 when the DLL
 * loads and exports R_init_dravic.
 *
 *   x86_64-w64-mingw32-gcc -O2 -o load-host.exe load-host.c
 *   wine load-host.exe */
#include <stdio.h>
#include <windows.h>

int main(void) {
  HMODULE host = LoadLibraryA("dravic.dll");
  if (!host) {
    printf("cannot load dravic.dll (error %lu)\n", (unsigned long)GetLastError());
    return 1;
  }
  if (!GetProcAddress(host, "R_init_dravic")) {
    printf("dravic.dll does not export R_init_dravic\n");
    return 1;
  }
  printf("dravic.dll loads with its imports and exports R_init_dravic\n");
  return 0;
}
