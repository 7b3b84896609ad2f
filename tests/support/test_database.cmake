# Helpers shared by the test programs.
# The demo database on SQLite or, with VORNA_TEST_BACKEND=postgres, on the server.
add_library(vorna_test_database STATIC ${CMAKE_CURRENT_LIST_DIR}/test_database.cpp
                                       ${CMAKE_CURRENT_LIST_DIR}/test_database.h)
target_link_libraries(vorna_test_database PUBLIC vorna_hostdb GTest::gtest)
target_include_directories(vorna_test_database PUBLIC ${CMAKE_SOURCE_DIR})

# vorna_add_server_test(target): runs the tests of target a second time on the PostgreSQL
# server (VORNA_PG_URL), named server.<test> and labelled server.
function(vorna_add_server_test target)
  vorna_use_test_database(${target})
  gtest_discover_tests(${target}
    TEST_PREFIX "server."
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT
      "QT_QPA_PLATFORM=offscreen;VORNA_SOURCE_DIR=${CMAKE_SOURCE_DIR};VORNA_TEST_BACKEND=postgres"
      LABELS server)
endfunction()

# vorna_use_test_database(targets...): links the helper into the targets.
function(vorna_use_test_database)
  foreach(t ${ARGN})
    target_link_libraries(${t} PRIVATE vorna_test_database)
  endforeach()
endfunction()
