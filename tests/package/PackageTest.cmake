# cmake -DCPACK=... -DDPKG_DEB=... -DBUILD_DIR=... -DWORK_DIR=... -DWITH_UI=ON|OFF -DWITH_MANPAGES=ON|OFF
#       [-DWITH_WEB_PAGE=PAGE] -P PackageTest.cmake
#
# 1. builds the .deb with CPack from BUILD_DIR into WORK_DIR/out (the package of this build, never an old one);
# 2. checks its control data: name, the runtime dependencies, fonts-dejavu-core;
# 3. checks that it holds the programs, their manual pages, the demo grid, the docs, the copyright file and
#    changelog, the desktop entry and the icon (and the browser edition's page when the build ships one);
# 4. unpacks it with dpkg-deb -x into WORK_DIR/root (and validates the desktop entry where
#    desktop-file-validate is installed);
# 5. converts one point with the unpacked htrs-egsa-convert on the unpacked demo grid: exit status 0 and a
#    row with status ok;
# 6. with -DPYTHON=... (a build with the Python module): the unpacked module converts the same point under
#    that python3, and the QGIS plugin is where QGIS looks for the plugins of packages.

function(fail)
    string(JOIN "" text ${ARGN})
    message(FATAL_ERROR "${text}")
endfunction()

function(run out_var)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
        string(JOIN " " command ${ARGN})
        fail("${command} failed (${status}):\n${out}\n${err}")
    endif()
    set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/out" "${WORK_DIR}/root")

# 1. The package.
run(cpack_log "${CPACK}" -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORK_DIR}/out")
file(GLOB debs "${WORK_DIR}/out/*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
    fail("expected one .deb in ${WORK_DIR}/out, found ${count}:\n${cpack_log}")
endif()
message(STATUS "Package: ${debs}")

# 2. Control data.
run(name "${DPKG_DEB}" --field "${debs}" Package)
string(STRIP "${name}" name)
if(NOT name STREQUAL "htrs-egsa")
    fail("package name is '${name}', expected htrs-egsa")
endif()
run(depends "${DPKG_DEB}" --field "${debs}" Depends)
set(required fonts-dejavu-core fonts-liberation libstdc\\+\\+6 libc6)
if(WITH_UI)
    list(APPEND required libqt6widgets6 libqt6gui6 libqt6core6)
endif()
foreach(package IN LISTS required)
    if(NOT depends MATCHES "(^|[ ,])${package}([ ,(]|$)")
        fail("Depends lacks ${package}: ${depends}")
    endif()
endforeach()

# 3. Contents.
run(contents "${DPKG_DEB}" --contents "${debs}")
set(expected_files
    ./usr/bin/htrs-egsa-convert
    ./usr/bin/htrs-egsa-grid
    ./usr/bin/htrs-egsa-exercises
    ./usr/share/htrs-egsa/synthetic-demo-grid.dne
    ./usr/share/doc/htrs-egsa/formulas.md
    ./usr/share/doc/htrs-egsa/examples.md
    ./usr/share/doc/htrs-egsa/performance.md
    ./usr/share/doc/htrs-egsa/usage.md
    ./usr/share/doc/htrs-egsa/formulas.html
    ./usr/share/doc/htrs-egsa/el/formulas.html
    ./usr/share/doc/htrs-egsa/examples/points.txt
    ./usr/share/doc/htrs-egsa/examples/points-gr.csv
    ./usr/share/doc/htrs-egsa/examples/gnss.csv
    ./usr/share/doc/htrs-egsa/examples/parcel.csv
    ./usr/share/doc/htrs-egsa/copyright
    ./usr/share/doc/htrs-egsa/changelog.Debian.gz
    ./usr/share/applications/htrs-egsa.desktop
    ./usr/share/icons/hicolor/scalable/apps/htrs-egsa.svg)
if(WITH_UI)
    list(APPEND expected_files ./usr/bin/htrs-egsa)
endif()
if(WITH_WEB_PAGE)
    list(APPEND expected_files ./usr/share/htrs-egsa/htrs-egsa.html)
endif()
if(WITH_MANPAGES)
    list(APPEND expected_files ./usr/share/man/man1/htrs-egsa-convert.1.gz ./usr/share/man/man1/htrs-egsa-grid.1.gz
        ./usr/share/man/man1/htrs-egsa-exercises.1.gz)
    if(WITH_UI)
        list(APPEND expected_files ./usr/share/man/man1/htrs-egsa.1.gz)
    endif()
endif()
foreach(path IN LISTS expected_files)
    string(REPLACE "." "\\." pattern "${path}")
    string(REPLACE "+" "\\+" pattern "${pattern}")
    if(NOT contents MATCHES " ${pattern}(\n|$)")
        fail("the package lacks ${path}; it holds:\n${contents}")
    endif()
endforeach()

# 4. Unpack; the desktop entry must be valid where the validator is installed (package desktop-file-utils).
set(root "${WORK_DIR}/root")
run(unpacked "${DPKG_DEB}" -x "${debs}" "${root}")
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
    run(validation "${DESKTOP_FILE_VALIDATE}" "${root}/usr/share/applications/htrs-egsa.desktop")
endif()

# The usage document holds the README's sections on the window and the tools.
file(READ "${root}/usr/share/doc/htrs-egsa/usage.md" usage)
foreach(heading "## Using the window" "## The batch converter" "## The grid tool")
    string(FIND "${usage}" "\n${heading}\n" at)
    if(at EQUAL -1)
        fail("usage.md lacks the section '${heading}':\n${usage}")
    endif()
endforeach()
# It names the installed paths, never those of a source tree or a build, and its example files are there.
foreach(tree_path "build/release" "docs/survey-files" "](docs/")
    string(FIND "${usage}" "${tree_path}" at)
    if(NOT at EQUAL -1)
        fail("usage.md names '${tree_path}', which the package does not install")
    endif()
endforeach()
string(REGEX MATCHALL "/usr/share/doc/htrs-egsa/examples/[A-Za-z0-9._-]+" example_files "${usage}")
list(REMOVE_DUPLICATES example_files)
list(LENGTH example_files example_count)
if(example_count LESS 4)
    fail("usage.md names ${example_count} example files of /usr/share/doc/htrs-egsa/examples/")
endif()
foreach(example IN LISTS example_files)
    if(NOT EXISTS "${root}${example}")
        fail("usage.md names ${example}, which the package does not hold")
    endif()
endforeach()
# Every file that usage.md links (a picture, a document, the sample answers) is installed beside it.
string(REGEX MATCHALL "\\]\\([^][)#; ]+" links "${usage}")
# (The "](" goes before the text is used as a list, whose brackets would hold its separators.)
string(REPLACE "](" "" links "${links}")
list(REMOVE_DUPLICATES links)
foreach(target IN LISTS links)
    if(target MATCHES "^/")
        set(installed "${root}${target}") # a path of the installed system
    else()
        set(installed "${root}/usr/share/doc/htrs-egsa/${target}")
    endif()
    if(NOT target MATCHES "^[a-z]+:" AND NOT EXISTS "${installed}")
        fail("usage.md links ${target}, which the package does not install")
    endif()
endforeach()
# No file of the source tree's own bookkeeping is shipped.
if(contents MATCHES "\\.gitattributes")
    fail("the package ships a .gitattributes file:\n${contents}")
endif()
if(NOT usage MATCHES "\nhtrs-egsa-convert --grid /usr/share/htrs-egsa/synthetic-demo-grid[.]dne ")
    fail("usage.md does not run the installed htrs-egsa-convert on the installed demo grid")
endif()

# The worked steps as a page to print link to the installed formulas as HTML, at sections that are there.
if(EXISTS "${root}/usr/bin/htrs-egsa-explain")
    foreach(lang en el)
        execute_process(
            COMMAND "${root}/usr/bin/htrs-egsa-explain"
                --grid "${root}/usr/share/htrs-egsa/synthetic-demo-grid.dne" --from tm07 --lang ${lang}
                --format html 476543.21 2205432.1 150
            RESULT_VARIABLE status OUTPUT_VARIABLE page ERROR_VARIABLE err)
        if(NOT status EQUAL 0)
            fail("the unpacked htrs-egsa-explain --format html exited with ${status}:\n${err}")
        endif()
        string(REGEX MATCHALL "href=\"[^\"#]*formulas[^\"#]*#[^\"]+\"" links "${page}")
        list(LENGTH links link_count)
        if(link_count LESS 3)
            fail("the worked steps (${lang}) link to the formulas ${link_count} times:\n${page}")
        endif()
        foreach(link IN LISTS links)
            string(REGEX REPLACE "^href=\"([^\"#]*)#([^\"]+)\"$" "\\1" file "${link}")
            string(REGEX REPLACE "^href=\"([^\"#]*)#([^\"]+)\"$" "\\2" anchor "${link}")
            if(NOT file MATCHES "\\.html$" OR NOT EXISTS "${file}")
                fail("the worked steps (${lang}) link to ${file}, not to an installed page")
            endif()
            file(READ "${file}" formulas_page)
            string(FIND "${formulas_page}" "id=\"${anchor}\"" at)
            if(at EQUAL -1)
                fail("${file} has no section ${anchor}")
            endif()
        endforeach()
    endforeach()
endif()

# The converter's manual page is its --help: the options are there.
if(WITH_MANPAGES)
    execute_process(COMMAND gzip -dc "${root}/usr/share/man/man1/htrs-egsa-convert.1.gz"
        OUTPUT_VARIABLE page RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR NOT page MATCHES "xyz07" OR NOT page MATCHES "threads")
        fail("htrs-egsa-convert.1.gz is not the converter's --help:\n${page}")
    endif()
endif()

# 5. Convert one point (TM07 near the centre of the demo grid) with the unpacked programs.
file(WRITE "${WORK_DIR}/point.txt" "P1 480000.000 2250000.000 100.000\n")
execute_process(
    COMMAND "${root}/usr/bin/htrs-egsa-convert"
        --grid "${root}/usr/share/htrs-egsa/synthetic-demo-grid.dne"
        --from tm07 "${WORK_DIR}/point.txt" -o "${WORK_DIR}/point.csv"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
    fail("the unpacked htrs-egsa-convert exited with ${status}:\n${out}\n${err}")
endif()
file(STRINGS "${WORK_DIR}/point.csv" rows)
list(LENGTH rows nrows)
if(NOT nrows EQUAL 2)
    fail("expected a header and one row, got:\n${rows}")
endif()
list(GET rows 1 row)
if(NOT row MATCHES "^P1,.*,ok$")
    fail("the converted point is not ok: ${row}")
endif()
message(STATUS "Converted with the unpacked package: ${row}")

# 6. The Python module and the QGIS plugin.
if(PYTHON)
    set(plugin "${root}/usr/share/qgis/python/plugins/htrs_egsa_qgis")
    foreach(file __init__.py provider.py algorithms.py labels.py metadata.txt icon.svg)
        if(NOT EXISTS "${plugin}/${file}")
            fail("the package lacks the QGIS plugin's ${file}")
        endif()
    endforeach()
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env "PYTHONPATH=${root}/usr/lib/python3/dist-packages" "${PYTHON}" -c
            "import htrs_egsa; g = htrs_egsa.Grid('${root}/usr/share/htrs-egsa/synthetic-demo-grid.dne'); print(htrs_egsa.__file__, g.convert('tm07', 480000, 2250000, 100)['status'])"
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 0 OR NOT out MATCHES "^${root}/usr/lib/python3/dist-packages/htrs_egsa.* ok")
        fail("the unpacked Python module did not convert the point (${status}):\n${out}\n${err}")
    endif()
    message(STATUS "Converted with the unpacked Python module: ${out}")
endif()
