# cmake -DCPACK=... -DLINTIAN=... -DBUILD_DIR=... -DWORK_DIR=... -DHARDENED=ON|OFF -DWITH_MANPAGES=ON|OFF
#       -P LintianTest.cmake
#
# Builds the .deb of this build tree with CPack into WORK_DIR and runs Debian's lintian on it. Fails on
# any error (E:) that lintian reports, and, where the build has them (not the sanitizer build), on the
# warnings and notes that say the hardening flags or a manual page went missing; the other warnings and
# notes are printed for the log.

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
execute_process(COMMAND "${CPACK}" -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORK_DIR}"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(GLOB debs "${WORK_DIR}/*.deb")
list(LENGTH debs count)
if(NOT status EQUAL 0 OR NOT count EQUAL 1)
    message(FATAL_ERROR "cpack failed (${status}) or made ${count} packages:\n${out}\n${err}")
endif()

# --fail-on error: exit status 1 exactly when lintian finds an error; a tag that lintian reports as an
# error is also looked for in the text, so that a lintian whose exit status means something else still
# cannot pass an error by.
execute_process(COMMAND "${LINTIAN}" --fail-on error --display-info --tag-display-limit 0 "${debs}"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message(STATUS "lintian ${debs} (exit status ${status}):\n${out}${err}")
string(REGEX MATCHALL "(^|\n)E: [^\n]*" errors "${out}")
if(NOT status EQUAL 0 OR errors)
    message(FATAL_ERROR "lintian reports errors on ${debs}:\n${out}\n${err}")
endif()
set(lost_tags "")
if(HARDENED)
    # Not hardening-no-fortify-functions: lintian gives it to any binary without a checked (_chk) libc call,
    # also one built with _FORTIFY_SOURCE whose calls all have sizes unknown at compile time, as the
    # converter's and the window's have had since the grid is read into memory instead of mapped.
    list(APPEND lost_tags "hardening-no-(relro|bindnow|pie|stackprotector)")
endif()
if(WITH_MANPAGES)
    list(APPEND lost_tags "no-manual-page")
endif()
set(lost "")
if(lost_tags)
    string(JOIN "|" lost_pattern ${lost_tags})
    string(REGEX MATCHALL "[^\n]*(${lost_pattern})[^\n]*" lost "${out}")
endif()
if(lost)
    string(JOIN "\n" lost ${lost})
    message(FATAL_ERROR "the package lost its hardening or a manual page:\n${lost}")
endif()
