# hte_add_test(NAME SOURCES... LIBS...): one GoogleTest program, each of its tests registered with CTest.
function(hte_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "HTE_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data")
endfunction()
