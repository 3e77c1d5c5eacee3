# Every layer and subsystem is one static library made of all sources in its folder
# (sub-folders included), so adding a file needs no edit here. Tests are one binary
# per folder under tests/, linked against the libraries they name.

set(OBJEDNAVKY_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# Most of a file's compile time is the Qt headers it includes: each library and program
# compiles them once (cmake/precompiled.h). OBJEDNAVKY_PCH=OFF compiles every file whole.
option(OBJEDNAVKY_PCH "Precompile the common headers of each target" ON)
function(objednavky_precompile target)
  if(OBJEDNAVKY_PCH)
    target_precompile_headers(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${PROJECT_SOURCE_DIR}/cmake/precompiled.h>")
  endif()
endfunction()

function(objednavky_library name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${ARG_DIR}/*.cpp ${ARG_DIR}/*.c ${ARG_DIR}/*.h)
  if(NOT sources)
    # A subsystem that has no code yet still exists as a target others may name.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${OBJEDNAVKY_WARNINGS})
  target_compile_definitions(${name} PUBLIC QT_USE_QSTRINGBUILDER QT_NO_KEYWORDS)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  objednavky_precompile(${name})
endfunction()

# objednavky_test(<name> DEPS <libs...>): all sources in the current folder form one
# GoogleTest binary, run by ctest with the offscreen Qt platform.
# With BARE the binary gets only the offscreen application's main(), not the office fixtures
# (and so not the system's libraries they build offices with): what the readers' fuzz targets
# need, which the sanitized stage builds alone.
function(objednavky_test name)
  cmake_parse_arguments(ARG "BARE" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE ${OBJEDNAVKY_WARNINGS})
  if(ARG_BARE)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} testmain GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} testsupport GTest::gtest GTest::gmock)
  endif()
  target_compile_definitions(${name} PRIVATE OBJEDNAVKY_PRECOMPILE_GTEST)
  objednavky_precompile(${name})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()
