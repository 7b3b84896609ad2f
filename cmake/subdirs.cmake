# vorna_add_subdirs(parent child...): adds parent/child for each child that has a CMakeLists.txt.
function(vorna_add_subdirs parent)
  foreach(child ${ARGN})
    if(EXISTS ${CMAKE_SOURCE_DIR}/${parent}/${child}/CMakeLists.txt)
      add_subdirectory(${CMAKE_SOURCE_DIR}/${parent}/${child} ${CMAKE_BINARY_DIR}/${parent}/${child})
    endif()
  endforeach()
endfunction()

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
