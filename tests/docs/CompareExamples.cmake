# cmake -DGENERATOR=... -DGRID=... -DEXPECTED=docs/examples.md -DACTUAL=<build>/examples.md -P CompareExamples.cmake
foreach(var GENERATOR GRID EXPECTED ACTUAL)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "CompareExamples.cmake: ${var} is not set")
    endif()
endforeach()
if(NOT EXISTS "${GRID}")
    message(FATAL_ERROR "The demo grid ${GRID} is missing; build the target demo_grid first.")
endif()

file(REMOVE "${ACTUAL}")
execute_process(COMMAND "${GENERATOR}" "${GRID}" "${ACTUAL}"
    RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "htrs-egsa-examples failed (${status}):\n${errors}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${EXPECTED}" "${ACTUAL}" RESULT_VARIABLE differ)
if(differ EQUAL 0)
    message(STATUS "docs/examples.md matches the program")
    return()
endif()

message(NOTICE "Difference (- committed docs/examples.md, + what the program computes now):")
find_program(DIFF diff)
if(DIFF)
    execute_process(COMMAND "${DIFF}" -u "${EXPECTED}" "${ACTUAL}")
else()
    file(READ "${ACTUAL}" actual_text)
    message(NOTICE "(diff is not installed; the generated file follows)\n${actual_text}")
endif()
message(FATAL_ERROR
    "docs/examples.md no longer matches what the program computes (difference above). If the change to "
    "the computations is intended, regenerate the file with `cmake --build <build folder> --target "
    "update-examples` and commit it.")
