# cmake -DMAN_DIR=... -DPROGRAMS="a;b;c" -P ManPagesTest.cmake
#
# The manual pages as a reader meets them:
#   - every entry of a list (.TP) begins with its term (an option, a value, a file), never with the middle
#     of a sentence that help2man broke off;
#   - the forms of --from are a list of their own, one entry per form, in the pages of the programs that
#     take --from;
#   - the SYNOPSIS holds the whole usage line, and the DESCRIPTION no piece of it;
#   - SEE ALSO names every other program of the package.

function(fail)
    string(JOIN "" text ${ARGN})
    message(FATAL_ERROR "${text}")
endfunction()

foreach(program IN LISTS PROGRAMS)
    set(path "${MAN_DIR}/${program}.1.gz")
    execute_process(COMMAND gzip -dc "${path}" OUTPUT_VARIABLE page RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        fail("cannot read ${path}")
    endif()
    string(REPLACE ";" "," page "${page}") # not a list separator here
    # Entries of a list.
    string(REGEX MATCHALL "\n\\.TP[^\n]*\n[^\n]*" entries "${page}")
    foreach(entry IN LISTS entries)
        string(REGEX REPLACE "^\n\\.TP[^\n]*\n" "" term "${entry}")
        # A term is a few words with its parentheses closed; a broken-off sentence is longer, or
        # closes a parenthesis that it did not open.
        string(REGEX MATCHALL "[^ ]+" words "${term}")
        list(LENGTH words word_count)
        string(REGEX REPLACE "[^(]" "" opening "${term}")
        string(REGEX REPLACE "[^)]" "" closing "${term}")
        if(word_count GREATER 4 OR NOT opening STREQUAL closing)
            fail("${program}.1: a list entry begins with '${term}', not with its term")
        endif()
    endforeach()
    # The forms of --from.
    if(page MATCHES "\\\\-\\\\-from\\\\fR FORM\n")
        foreach(form xyz07 tm07 tm87 geo07 geo87)
            if(NOT page MATCHES "\n\\.TP[^\n]*\n\\.B ${form}\n")
                fail("${program}.1: --from's form ${form} is not an entry of its own:\n${page}")
            endif()
        endforeach()
    endif()
    # The usage line in the SYNOPSIS only.
    string(REGEX MATCH "\n\\.SH DESCRIPTION\n[^\n]*\n[^\n]*" opening "${page}")
    if(opening MATCHES "\n\\.IP$")
        fail("${program}.1: the DESCRIPTION begins with a piece of the usage:\n${page}")
    endif()
    # SEE ALSO.
    string(REGEX MATCH "\n\\.SH \"?SEE ALSO\"?\n.*" see_also "${page}")
    foreach(other IN LISTS PROGRAMS)
        if(NOT other STREQUAL program AND NOT see_also MATCHES "\\.BR ${other} \\(1\\)")
            fail("${program}.1: SEE ALSO does not name ${other}:\n${see_also}")
        endif()
    endforeach()
endforeach()
