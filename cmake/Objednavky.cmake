# Every layer and subsystem is one static library made of all sources in its folder
# (sub-folders included), so adding a file needs no edit here. Tests are one binary
# per folder under tests/, linked against the libraries they name.

# A switch over one of the tree's own lists (an enum) that leaves a value without its case
# does not build: a value added to a list reaches every switch that must handle it.
set(OBJEDNAVKY_WARNINGS -Wall -Wextra -Wno-unused-parameter -Werror=switch)

# Most of a file's compile time is the Qt headers it includes: they are compiled twice for the
# whole tree (cmake/precompiled.h), once for the libraries and programs and once, with the test
# framework, for the test programs. Every target reuses one of the two, so the build makes and
# keeps two compiled headers, not one for each target. OBJEDNAVKY_PCH=OFF compiles every file whole.
# The test programs' own files are the checks and their set-up, whose work is done by the
# system's libraries (optimised as the program is): compiled unoptimised they build in less than
# half the time.
set(OBJEDNAVKY_TEST_FLAGS -O0 CACHE STRING "Compile options of the test programs' own files")

option(OBJEDNAVKY_PCH "Precompile the common headers once for the libraries and once for the tests" ON)
if(OBJEDNAVKY_PCH)
  # A target reusing a compiled header must compile with its flags and define every macro it was
  # made with: each holder has what every library (or test program) has, the warnings, the
  # definitions and Qt's include folders and position-independent code, but none of the
  # QT_<module>_LIB macros, which differ from target to target and no header reads.
  file(WRITE ${CMAKE_BINARY_DIR}/objednavky_pch.cpp "// Holds the tree's precompiled headers.\n")
  foreach(holder objednavky_pch objednavky_test_pch)
    add_library(${holder} STATIC ${CMAKE_BINARY_DIR}/objednavky_pch.cpp)
    set_target_properties(${holder} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_compile_options(${holder} PRIVATE ${OBJEDNAVKY_WARNINGS})
    target_compile_definitions(${holder} PRIVATE QT_USE_QSTRINGBUILDER QT_NO_KEYWORDS
      $<$<NOT:$<CONFIG:Debug>>:QT_NO_DEBUG>)
    foreach(module Core Gui Widgets)
      target_include_directories(${holder} SYSTEM PRIVATE
        $<TARGET_PROPERTY:Qt6::${module},INTERFACE_INCLUDE_DIRECTORIES>)
    endforeach()
    target_precompile_headers(${holder} PRIVATE
      "$<$<COMPILE_LANGUAGE:CXX>:${PROJECT_SOURCE_DIR}/cmake/precompiled.h>")
  endforeach()
  target_compile_definitions(objednavky_test_pch PRIVATE OBJEDNAVKY_PRECOMPILE_GTEST)
  target_compile_options(objednavky_test_pch PRIVATE ${OBJEDNAVKY_TEST_FLAGS})
  target_link_libraries(objednavky_test_pch PRIVATE GTest::gtest)
endif()

# objednavky_precompile(<target> [TEST]): the target compiles with the tree's compiled header.
function(objednavky_precompile target)
  cmake_parse_arguments(ARG "TEST" "" "" ${ARGN})
  if(OBJEDNAVKY_PCH)
    if(ARG_TEST)
      target_precompile_headers(${target} REUSE_FROM objednavky_test_pch)
    else()
      target_precompile_headers(${target} REUSE_FROM objednavky_pch)
    endif()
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
  target_compile_options(${name} PRIVATE ${OBJEDNAVKY_WARNINGS} ${OBJEDNAVKY_TEST_FLAGS})
  if(ARG_BARE)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} testmain GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} testsupport GTest::gtest GTest::gmock)
  endif()
  target_compile_definitions(${name} PRIVATE OBJEDNAVKY_PRECOMPILE_GTEST)
  objednavky_precompile(${name} TEST)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()
