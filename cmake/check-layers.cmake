# Checks that every include between the library's source folders runs
# downward: a file may include headers of its own folder and of the folders
# its layer is allowed to use, never of a layer above it.
#   cmake -DSOURCE_DIR=<project>/src -P cmake/check-layers.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<project>/src -P check-layers.cmake")
endif()

# The layers from the bottom up, each with the folders it may include.
set(uses_base "")
set(uses_special base)
set(uses_gamma base special)
set(uses_noncentral base special gamma)
set(uses_solvers base)
set(uses_driver base special gamma noncentral solvers)
set(uses_export base special gamma noncentral solvers driver)
# The C++ interface, beside export/ at the top: it uses the driver and the
# layers below, never export/; "dravic/" is its own public header under
# include/.
set(uses_interface base special gamma noncentral solvers driver dravic)
set(layers base special gamma noncentral solvers driver export interface)

set(faults "")
file(GLOB folders LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
foreach(folder IN LISTS folders)
  if(NOT IS_DIRECTORY ${SOURCE_DIR}/${folder})
    continue()
  endif()
  if(NOT folder IN_LIST layers)
    list(APPEND faults "src/${folder}/ is not a known layer")
    continue()
  endif()
  file(GLOB files ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(file IN LISTS files)
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[a-z_]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([a-z_]+)/.*" "\\1" used "${line}")
      if(NOT used STREQUAL folder AND NOT used IN_LIST uses_${folder})
        file(RELATIVE_PATH shown ${SOURCE_DIR}/.. ${file})
        list(APPEND faults "${shown} (${folder}) includes ${used}/")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " shown)
  message(FATAL_ERROR "includes that run upward or sideways:\n  ${shown}")
endif()
message(STATUS "every include between src/ folders runs downward")
