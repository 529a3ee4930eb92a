# cmake -DPROGRAM=.../htrs-egsa -DVERSION=1.0.0 -P CommandLineTest.cmake
#
# The window's command line, run as users run it. --help and --version answer with no display at all
# (DISPLAY unset, the X11 platform asked for); the other cases open no window either, since they fail
# before it is built (offscreen platform).

# Each case: name ¦ platform ¦ expected exit status ¦ regular expression for stdout ¦ for stderr ¦ argument
set(cases
    "version¦xcb¦0¦^htrs-egsa ${VERSION}\n$¦^$¦--version"
    "version, short¦xcb¦0¦^htrs-egsa ${VERSION}\n$¦^$¦-v"
    "help¦xcb¦0¦^Usage: htrs-egsa \\[options\\]\n.*HTRS07.*-h, --help.*-v, --version¦^$¦--help"
    "unknown option¦offscreen¦2¦^$¦(^|\n)htrs-egsa: Unknown option 'frobnicate'.\nTry 'htrs-egsa --help'¦--frobnicate"
    "argument¦offscreen¦2¦^$¦(^|\n)htrs-egsa: unexpected argument 'grid.dne'\n¦grid.dne")

set(failures "")
foreach(case IN LISTS cases)
    string(REPLACE "¦" ";" fields "${case}")
    list(POP_FRONT fields name platform status out_pattern err_pattern)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY QT_QPA_PLATFORM=${platform}
                "${PROGRAM}" ${fields}
        RESULT_VARIABLE got_status OUTPUT_VARIABLE got_out ERROR_VARIABLE got_err TIMEOUT 60)
    if(NOT got_status STREQUAL status OR NOT got_out MATCHES "${out_pattern}" OR NOT got_err MATCHES "${err_pattern}")
        string(APPEND failures "\n[${name}] htrs-egsa ${fields}: status ${got_status} (expected ${status})\n"
               "stdout:\n${got_out}\nstderr:\n${got_err}\n")
    endif()
endforeach()
if(failures)
    message(FATAL_ERROR "${failures}")
endif()
