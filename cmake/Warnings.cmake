# Warnings for our own targets only (never for Qt's generated code).
function(qm_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local
                         -Wnon-virtual-dtor -Wno-unused-parameter)
endfunction()

# A static library of one folder: qm_library(name SOURCES ... LIBS ...)
function(qm_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  qm_warnings(${name})
endfunction()

# One GoogleTest executable per folder: qm_test(name [SERIAL] SOURCES ... LIBS ...)
# SERIAL: tests that run a program against the simulator at an accelerated
# packet rate run alone, so a loaded machine cannot starve them.
function(qm_test name)
  cmake_parse_arguments(ARG "SERIAL" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE qm_test_main ${ARG_LIBS} GTest::gtest GTest::gmock)
  qm_warnings(${name})
  set(serial FALSE)
  if(ARG_SERIAL)
    set(serial TRUE)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120 RUN_SERIAL ${serial})
endfunction()
