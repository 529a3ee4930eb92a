# hte_add_test(NAME SOURCES... LIBS... [QT] [LABELS...]): one test program, registered with CTest. A
# GoogleTest program has each of its tests registered on its own; a Qt Test program (QT) is one test, run
# with the offscreen platform so that it needs no display. LABELS go on every test of the program.
function(hte_add_test name)
    cmake_parse_arguments(ARG "QT" "" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    hte_headers(${name} PRIVATE tests)
    if(ARG_QT)
        set_target_properties(${name} PROPERTIES AUTOMOC ON)
        target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120
                                                LABELS "${ARG_LABELS}")
    else()
        target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${ARG_LABELS}")
    endif()
endfunction()

# hte_add_program(NAME SOURCES... LIBS... [NO_INSTALL]): one program, built into bin/ of the build tree and
# installed into the system's bin folder unless NO_INSTALL.
function(hte_add_program name)
    cmake_parse_arguments(ARG "NO_INSTALL" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${HTE_BIN_DIR})
    if(NOT ARG_NO_INSTALL)
        install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    endif()
endfunction()

# hte_headers(TARGET PUBLIC|PRIVATE FOLDER...): TARGET includes the headers of each FOLDER as "FOLDER/Name.h".
# Each folder's headers are seen through an include directory of their own in the build tree
# (include/FOLDER/FOLDER, a link to the source folder), not through the project's root, so that a target's
# include path holds the headers of the libraries it links and no others: a header of a library that the
# target does not link is not found, and the compiler says so.
function(hte_headers target scope)
    foreach(folder ${ARGN})
        string(REPLACE "/" "_" key ${folder})
        set(dir ${PROJECT_BINARY_DIR}/include/${key})
        if(NOT IS_SYMLINK ${dir}/${folder})
            get_filename_component(parent ${dir}/${folder} DIRECTORY)
            file(MAKE_DIRECTORY ${parent})
            file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${dir}/${folder} SYMBOLIC)
        endif()
        target_include_directories(${target} ${scope} ${dir})
    endforeach()
endfunction()
