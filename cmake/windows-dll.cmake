# The Windows build of the library: dravic.dll for 32-bit x86 or x86-64.
#
# - Export directory. GNU ld, given a .def file, writes the file name
#   "dravic.dll" into the export directory's name field. The library's name
#   there is "dravic", so dlltool turns src/export/dravic.def into an export
#   object (its .edata section names the library "dravic" and numbers the
#   twenty routines 1 to 20 from base 1) and that object is linked into the
#   DLL in place of the .def. The file is still dravic.dll and loads by that
#   name; the import library that ld writes beside it names dravic.dll.
# - Runtime. libgcc and libstdc++ are linked statically, so the DLL imports
#   only from KERNEL32.dll and msvcrt.dll and needs no other file.
# - Entry point. The runtime's own DLL start-up code, whose default DllMain
#   reports success; the library defines no DllMain and no initialiser.
# - Version resource: src/export/version.rc.
# - Layout. The DLL and every program of the build go to one directory
#   (bin/), so test programs find dravic.dll beside them, as Windows looks
#   for it first.
#
# tools/check_pe.py reads the built DLL and checks all of this; it runs as
# the CTest test pe_check (with /usr/bin/python3, which has pefile).
enable_language(RC)

if(NOT CMAKE_DLLTOOL)
  find_program(CMAKE_DLLTOOL NAMES i686-w64-mingw32-dlltool dlltool REQUIRED)
endif()

# The machine of the export object and of the PE check: x86-64 where the
# toolchain targets it, i386 otherwise.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(DRAVIC_DLLTOOL_MACHINE i386:x86-64)
  set(DRAVIC_PE_MACHINE x86_64)
else()
  set(DRAVIC_DLLTOOL_MACHINE i386)
  set(DRAVIC_PE_MACHINE i686)
endif()

set(DRAVIC_DEF_FILE ${PROJECT_SOURCE_DIR}/src/export/dravic.def)
set(DRAVIC_EXPORT_OBJECT ${PROJECT_BINARY_DIR}/dravic_exports.o)
add_custom_command(
  OUTPUT ${DRAVIC_EXPORT_OBJECT}
  COMMAND ${CMAKE_DLLTOOL} --machine ${DRAVIC_DLLTOOL_MACHINE} --dllname dravic --input-def
          ${DRAVIC_DEF_FILE}
          --output-exp ${DRAVIC_EXPORT_OBJECT}
  DEPENDS ${DRAVIC_DEF_FILE}
  COMMENT "Export object of dravic.dll from dravic.def"
  VERBATIM)
set_source_files_properties(${DRAVIC_EXPORT_OBJECT} PROPERTIES EXTERNAL_OBJECT TRUE GENERATED
                                                                TRUE)

target_sources(dravic PRIVATE ${DRAVIC_EXPORT_OBJECT} ${PROJECT_SOURCE_DIR}/src/export/version.rc)
target_link_options(dravic PRIVATE -static-libgcc -static-libstdc++ "LINKER:--no-undefined")

if(NOT CMAKE_RUNTIME_OUTPUT_DIRECTORY)
  set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
endif()
set_target_properties(
  dravic
  PROPERTIES PREFIX ""
             IMPORT_PREFIX "lib"
             RUNTIME_OUTPUT_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})

# The PE check: export directory, imports, version resource, and no
# initialiser or entry point of the library's own in its objects.
find_program(DRAVIC_PE_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(DRAVIC_BUILD_TESTS AND DRAVIC_PE_PYTHON)
  enable_testing()
  add_test(NAME pe_check COMMAND ${DRAVIC_PE_PYTHON} ${PROJECT_SOURCE_DIR}/tools/check_pe.py
                                 --machine ${DRAVIC_PE_MACHINE} $<TARGET_FILE:dravic> --objects
                                 $<TARGET_OBJECTS:dravic>)
  set_tests_properties(pe_check PROPERTIES TIMEOUT ${DRAVIC_TEST_TIMEOUT})
endif()
