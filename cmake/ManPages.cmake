# Manual pages of the programs, made at build time by help2man from each program's --help, with a
# short hand-written part from packaging/NAME.h2m, the lists under an option and a usage line on two lines
# laid out by packaging/man-lists.pl (perl, which help2man runs on), compressed as Debian installs them (gzip -9n, so that
# the same sources give the same bytes), and installed in share/man/man1. Included from Packaging.cmake
# once the programs' targets exist. Off where help2man is missing, and in the sanitizer build, which is
# for the tests alone.
find_program(HTE_HELP2MAN help2man)
find_program(HTE_GZIP gzip)
find_program(HTE_TIMEOUT timeout)
find_program(HTE_PERL perl)
set(hte_manpages_default OFF)
if(HTE_HELP2MAN AND HTE_GZIP AND HTE_TIMEOUT AND HTE_PERL AND NOT HTE_SANITIZE)
    set(hte_manpages_default ON)
endif()
option(HTE_BUILD_MANPAGES "Generate the manual pages with help2man" ${hte_manpages_default})

# hte_add_manpage(TARGET "one-line description"): build/man/TARGET.1.gz from TARGET --help.
function(hte_add_manpage program description)
    if(NOT TARGET ${program})
        return()
    endif()
    set(include_file ${PROJECT_SOURCE_DIR}/packaging/${program}.h2m)
    set(page ${PROJECT_BINARY_DIR}/man/${program}.1)
    # --version-string, so that the page does not depend on how a program words its --version; a time
    # limit, so that a program that ignored --help and opened its window would fail the build, not hang it.
    add_custom_command(OUTPUT ${page}.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
        COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 LC_ALL=C.UTF-8
                ${HTE_TIMEOUT} 120 ${HTE_HELP2MAN} --no-info --locale=C.UTF-8 --section=1
                --version-string=${PROJECT_VERSION}
                "--name=${description}" --include=${include_file} --output=${page} $<TARGET_FILE:${program}>
        COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 LC_ALL=C.UTF-8
                ${HTE_TIMEOUT} 120 ${HTE_PERL} ${PROJECT_SOURCE_DIR}/packaging/man-lists.pl
                $<TARGET_FILE:${program}> ${page}
        COMMAND ${HTE_GZIP} -9nf ${page}
        DEPENDS ${program} ${include_file} ${PROJECT_SOURCE_DIR}/packaging/man-lists.pl
        COMMENT "Manual page ${program}.1"
        VERBATIM)
    add_custom_target(man_${program} ALL DEPENDS ${page}.gz)
    install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

if(HTE_BUILD_MANPAGES)
    if(NOT HTE_HELP2MAN OR NOT HTE_GZIP OR NOT HTE_TIMEOUT OR NOT HTE_PERL)
        message(FATAL_ERROR "HTE_BUILD_MANPAGES needs help2man, perl, gzip and timeout (scripts/install-deps.sh build)")
    endif()
    hte_add_manpage(htrs-egsa "transform a point between HTRS07 and EGSA-87, step by step (teaching window)")
    hte_add_manpage(htrs-egsa-convert "convert files of points between HTRS07 and EGSA-87")
    hte_add_manpage(htrs-egsa-grid "inspect, export, draw and check correction grid files")
    hte_add_manpage(htrs-egsa-layers "convert GIS and CAD layers between HTRS07 and EGSA-87")
    hte_add_manpage(htrs-egsa-explain "worked steps of one HTRS07 / EGSA-87 conversion, for checking a hand calculation")
    hte_add_manpage(htrs-egsa-exercises "exercise sheets with a point for every student, their worked key, and grading")
endif()
