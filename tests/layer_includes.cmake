# Keeps the layer rule of the sources: a subsystem includes headers of the core, of the
# platform and of the subsystems its building order names before it, never of one after it;
# the platform includes no subsystem header. The building order is read from
# src/CMakeLists.txt (set(subsystems ...)), the one place that states it.
#
# Usage: cmake -DSOURCE_DIR=<checkout>/src -P layer_includes.cmake
# Fails naming every include that points upward, one a line (the file and the include).

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR OR NOT EXISTS "${SOURCE_DIR}/CMakeLists.txt")
  message(FATAL_ERROR "layer_includes: SOURCE_DIR must name the checkout's src folder")
endif()

file(READ "${SOURCE_DIR}/CMakeLists.txt" lists)
string(REGEX MATCH "set\\(subsystems([^)]*)\\)" found "${lists}")
if(NOT found)
  message(FATAL_ERROR "layer_includes: no set(subsystems ...) in ${SOURCE_DIR}/CMakeLists.txt")
endif()
string(REGEX REPLACE "[ \t\r\n]+" ";" order "${CMAKE_MATCH_1}")
list(FILTER order EXCLUDE REGEX "^$")
list(LENGTH order count)
if(count LESS 2)
  message(FATAL_ERROR "layer_includes: the building order names ${count} subsystems")
endif()

# The layers from the bottom: the platform (rank 0), then each subsystem in its order.
set(layers platform ${order})
set(rank 0)
foreach(layer IN LISTS layers)
  set(rank_${layer} ${rank})
  math(EXPR rank "${rank} + 1")
endforeach()

set(upward)
set(checked 0)
foreach(layer IN LISTS layers)
  if(NOT IS_DIRECTORY "${SOURCE_DIR}/${layer}")
    message(FATAL_ERROR "layer_includes: the building order names ${layer}, which has no folder")
  endif()
  file(GLOB_RECURSE sources "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
  foreach(source IN LISTS sources)
    math(EXPR checked "${checked} + 1")
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^/\">]+/")
    foreach(line IN LISTS lines)
      string(REGEX MATCH "include[ \t]*[\"<]([^/\">]+)/" _ "${line}")
      set(target "${CMAKE_MATCH_1}")
      if(DEFINED rank_${target} AND rank_${target} GREATER rank_${layer})
        file(RELATIVE_PATH shown "${SOURCE_DIR}" "${source}")
        string(STRIP "${line}" line)
        list(APPEND upward "src/${shown}: ${line} (${target} comes after ${layer})")
      endif()
    endforeach()
  endforeach()
endforeach()

list(JOIN order " " shownOrder)
if(upward)
  list(LENGTH upward n)
  list(JOIN upward "\n" text)
  message(NOTICE "${text}")
  message(FATAL_ERROR "layer_includes: ${n} include(s) point upward in the building order (platform ${shownOrder})")
endif()
message(STATUS "layer_includes: ${checked} files, no include upward (platform ${shownOrder})")
