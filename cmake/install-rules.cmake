# Install rules: the library, its header, a CMake package giving the target
# dravic::dravic, and a pkg-config file; and the C++ interface (component
# cxx): its library, its header under include/dravic/, the package component
# cxx giving dravic::cxx, and the pkg-config file dravic-cxx.
include(CMakePackageConfigHelpers)

install(
  TARGETS dravic
  EXPORT dravicTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/dravic.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/dravic/version.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/dravic)

install(
  TARGETS dravic_cxx
  EXPORT dravicCxxTargets
  COMPONENT cxx
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/dravic/ncx2.hpp
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/dravic
        COMPONENT cxx)

set(DRAVIC_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/dravic)
install(
  EXPORT dravicTargets
  NAMESPACE dravic::
  DESTINATION ${DRAVIC_CMAKE_DIR})
# The exported name is dravic::cxx.
set_target_properties(dravic_cxx PROPERTIES EXPORT_NAME cxx)
install(
  EXPORT dravicCxxTargets
  NAMESPACE dravic::
  DESTINATION ${DRAVIC_CMAKE_DIR}
  COMPONENT cxx)
configure_package_config_file(
  ${PROJECT_SOURCE_DIR}/cmake/dravicConfig.cmake.in
  ${PROJECT_BINARY_DIR}/dravicConfig.cmake INSTALL_DESTINATION ${DRAVIC_CMAKE_DIR})
write_basic_package_version_file(
  ${PROJECT_BINARY_DIR}/dravicConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/dravicConfig.cmake
              ${PROJECT_BINARY_DIR}/dravicConfigVersion.cmake
        DESTINATION ${DRAVIC_CMAKE_DIR})

# The pkg-config file finds its prefix from its own place, so the installed
# tree can be moved. A static library's own dependencies (the C++ runtime,
# the maths library, the threads of the batches) go on its Libs line, since
# its users link them whether or not they ask pkg-config for --static; a
# shared library lists them as private.
list(TRANSFORM DRAVIC_RUNTIME_LIBRARIES PREPEND "-l" OUTPUT_VARIABLE DRAVIC_PC_RUNTIME)
list(JOIN DRAVIC_PC_RUNTIME " " DRAVIC_PC_RUNTIME)
if(DRAVIC_LIBRARY_TYPE STREQUAL "STATIC")
  set(DRAVIC_PC_LIBS " ${DRAVIC_PC_RUNTIME}")
  set(DRAVIC_PC_LIBS_PRIVATE "")
  set(DRAVIC_PC_CXX_LIBS " -pthread ${DRAVIC_PC_RUNTIME}")
  set(DRAVIC_PC_CXX_LIBS_PRIVATE "")
else()
  set(DRAVIC_PC_LIBS "")
  set(DRAVIC_PC_LIBS_PRIVATE "-lm")
  set(DRAVIC_PC_CXX_LIBS "")
  set(DRAVIC_PC_CXX_LIBS_PRIVATE "-lm -pthread")
endif()
file(RELATIVE_PATH DRAVIC_PC_TO_PREFIX "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
string(REGEX REPLACE "/$" "" DRAVIC_PC_TO_PREFIX "${DRAVIC_PC_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/dravic.pc.in ${PROJECT_BINARY_DIR}/dravic.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/dravic.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
configure_file(${PROJECT_SOURCE_DIR}/cmake/dravic-cxx.pc.in ${PROJECT_BINARY_DIR}/dravic-cxx.pc
               @ONLY)
install(
  FILES ${PROJECT_BINARY_DIR}/dravic-cxx.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
  COMPONENT cxx)

# The license beside the documentation; on Windows the export list, from
# which MSVC's lib /def makes an import library.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/src/export/dravic.def DESTINATION ${CMAKE_INSTALL_LIBDIR})
endif()
