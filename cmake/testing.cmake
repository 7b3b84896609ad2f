# vorna_add_test(name SOURCES... LIBS...): a GoogleTest executable registered with CTest.
function(vorna_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE VORNA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                             VORNA_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VORNA_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()
