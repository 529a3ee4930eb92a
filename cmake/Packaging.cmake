# What `cmake --install` adds beside the programs (each program's own CMakeLists.txt installs it), and the
# Debian package that CPack builds from the same install tree:
#   share/doc/htrs-egsa/                      the index, the use of the window and the tools (from the
#                                             README, with the installed paths), formulas (also as
#                                             formulas.html, where the worked steps' links open), worked
#                                             examples, performance figures, screenshots, the copyright file
#                                             and changelog.Debian.gz
#   share/doc/htrs-egsa/el/                   the formulas (and formulas.html), worked examples and GIS and CAD
#                                             files in Greek
#   share/doc/htrs-egsa/examples/             the example survey files that the usage document converts
#   share/man/man1/                           the manual pages (cmake/ManPages.cmake)
#   lib/htrs-egsa/htrs-egsa-point-layer.so    the converter's point layer writer, loaded for --format
#                                             (gis)
#   share/applications/htrs-egsa.desktop      the desktop entry
#   share/icons/hicolor/scalable/apps/        the icon
#   share/htrs-egsa/htrs-egsa.html           the browser edition, one self-contained page (HTE_WEB_PAGE,
#                                             which `make package` builds first with `make web`)
#   lib/python3/dist-packages/htrs_egsa.*.so  the Python module, where Debian's python3 finds it (python/)
#   share/qgis/python/plugins/htrs_egsa_qgis/ the QGIS plugin over it, where QGIS finds the plugins of
#                                             packages (qgis/)
# Included from the top-level CMakeLists.txt after every target and test has been declared.

set(HTE_PACKAGE_NAME htrs-egsa)
set(HTE_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/${HTE_PACKAGE_NAME})
# The Debian revision of the package: version 1.0.0-1 is the first package of release 1.0.0.
set(HTE_DEBIAN_REVISION 1 CACHE STRING "Debian revision of the package")
set(HTE_DEBIAN_VERSION ${PROJECT_VERSION}-${HTE_DEBIAN_REVISION})
# Whoever builds the package for distribution sets the address to answer at.
set(HTE_MAINTAINER "htrs-egsa developers <maintainers@htrs-egsa.invalid>"
    CACHE STRING "The package's Maintainer field and changelog signature: Name <address>")

include(${CMAKE_CURRENT_LIST_DIR}/ManPages.cmake)

# The README's sections on the window and the tools, as a document of their own.
set(hte_usage ${PROJECT_BINARY_DIR}/doc/usage.md)
add_custom_command(OUTPUT ${hte_usage}
    COMMAND ${CMAKE_COMMAND} -DREADME=${PROJECT_SOURCE_DIR}/README.md -DOUT=${hte_usage}
            -P ${CMAKE_CURRENT_LIST_DIR}/ExtractUsage.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/README.md ${CMAKE_CURRENT_LIST_DIR}/ExtractUsage.cmake
    COMMENT "usage.md from the README"
    VERBATIM)
# Debian's changelog of the package, compressed without a time stamp so that a rebuild gives the same bytes.
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.Debian.in ${PROJECT_BINARY_DIR}/doc/changelog.Debian
    @ONLY)
set(hte_changelog ${PROJECT_BINARY_DIR}/doc/changelog.Debian.gz)
add_custom_command(OUTPUT ${hte_changelog}
    COMMAND gzip -9nc ${PROJECT_BINARY_DIR}/doc/changelog.Debian > ${hte_changelog}
    DEPENDS ${PROJECT_BINARY_DIR}/doc/changelog.Debian
    COMMENT "changelog.Debian.gz")
# The formulas as pages that a browser opens at a section: htrs-egsa-explain --format html links there.
# Beside them in the build folder, the Markdown too, so that a program run from there finds both.
if(NOT HTE_PERL)
    message(FATAL_ERROR "perl is needed to write formulas.html (scripts/install-deps.sh build)")
endif()
set(hte_formulas_html ${PROJECT_BINARY_DIR}/doc/formulas.html)
set(hte_formulas_html_el ${PROJECT_BINARY_DIR}/doc/el/formulas.html)
add_custom_command(OUTPUT ${hte_formulas_html} ${hte_formulas_html_el}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/doc/el
    COMMAND ${HTE_PERL} ${PROJECT_SOURCE_DIR}/packaging/md-to-html.pl ${PROJECT_SOURCE_DIR}/docs/formulas.md
            ${hte_formulas_html} en
    COMMAND ${HTE_PERL} ${PROJECT_SOURCE_DIR}/packaging/md-to-html.pl ${PROJECT_SOURCE_DIR}/docs/el/formulas.md
            ${hte_formulas_html_el} el
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/docs/formulas.md ${PROJECT_BINARY_DIR}/doc/
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/docs/el/formulas.md ${PROJECT_BINARY_DIR}/doc/el/
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/md-to-html.pl ${PROJECT_SOURCE_DIR}/docs/formulas.md
            ${PROJECT_SOURCE_DIR}/docs/el/formulas.md
    COMMENT "formulas.html"
    VERBATIM)
add_custom_target(package_docs ALL DEPENDS ${hte_usage} ${hte_changelog} ${hte_formulas_html}
                                           ${hte_formulas_html_el})

install(FILES
    ${PROJECT_SOURCE_DIR}/docs/README.md
    ${PROJECT_SOURCE_DIR}/docs/formulas.md
    ${PROJECT_SOURCE_DIR}/docs/examples.md
    ${PROJECT_SOURCE_DIR}/docs/performance.md
    ${PROJECT_SOURCE_DIR}/docs/screenshot.png
    ${PROJECT_SOURCE_DIR}/docs/web-screenshot.png
    ${PROJECT_SOURCE_DIR}/packaging/copyright
    ${hte_usage}
    ${hte_changelog}
    ${hte_formulas_html}
    DESTINATION ${HTE_DOC_DIR})
# The survey files of the usage document's examples (without the source tree's .gitattributes), and the
# answers that its section on exercise sheets grades.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/survey-files/ DESTINATION ${HTE_DOC_DIR}/examples
        PATTERN ".gitattributes" EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/docs/exercises/answers-example.csv DESTINATION ${HTE_DOC_DIR}/exercises)
# The teachers' Python example and its points (usage.md links them).
install(FILES ${PROJECT_SOURCE_DIR}/docs/python/class-points.py ${PROJECT_SOURCE_DIR}/docs/python/class-points.csv
        DESTINATION ${HTE_DOC_DIR}/python)
# The Greek formulas and worked examples, where htrs-egsa-explain --lang el links to them.
install(FILES
    ${PROJECT_SOURCE_DIR}/docs/el/formulas.md
    ${PROJECT_SOURCE_DIR}/docs/el/examples.md
    ${PROJECT_SOURCE_DIR}/docs/el/gis.md
    ${hte_formulas_html_el}
    DESTINATION ${HTE_DOC_DIR}/el)
# The browser edition comes from the WebAssembly build, a build tree of its own: the package ships it when
# HTE_WEB_PAGE names the page that build made.
set(HTE_WEB_PAGE "" CACHE FILEPATH "The browser edition's page (build/web/htrs-egsa.html) for the package")
if(HTE_WEB_PAGE)
    if(NOT EXISTS ${HTE_WEB_PAGE})
        message(FATAL_ERROR "HTE_WEB_PAGE: ${HTE_WEB_PAGE} does not exist (make web builds it)")
    endif()
    install(FILES ${HTE_WEB_PAGE} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/${HTE_PACKAGE_NAME})
endif()
# The pictures that the usage document shows, and that of the Greek GIS and CAD page (el/gis.md links to it
# as ../screenshots/); the package test checks that every link of usage.md is installed.
install(FILES
    ${PROJECT_SOURCE_DIR}/docs/screenshots/layers-gpkg.png
    ${PROJECT_SOURCE_DIR}/docs/screenshots/exercises-sheet-el.png
    ${PROJECT_SOURCE_DIR}/docs/screenshots/exercises-key-el.png
    ${PROJECT_SOURCE_DIR}/docs/screenshots/page-points-file-el.png
    DESTINATION ${HTE_DOC_DIR}/screenshots)
# The Python module and the QGIS plugin, with the project's icon as the plugin's.
if(TARGET htrs_egsa)
    install(TARGETS htrs_egsa LIBRARY DESTINATION lib/python3/dist-packages)
    install(FILES ${HTE_QGIS_PLUGIN_SOURCES} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/qgis/python/plugins/htrs_egsa_qgis)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/htrs-egsa.svg
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/qgis/python/plugins/htrs_egsa_qgis RENAME icon.svg)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/htrs-egsa.desktop
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/htrs-egsa.svg
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${HTE_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${HTE_DEBIAN_REVISION})
set(CPACK_PACKAGE_VENDOR "htrs-egsa developers")
set(CPACK_PACKAGE_CONTACT "${HTE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Teaching tool for point transformations between HTRS07 and EGSA-87")
# The extended description in lines of at most 80 characters, as Debian's control files want them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Transforms one point at a time between the Greek reference systems HTRS07 and"
    "EGSA-87: a point typed as HTRS07 X, Y, Z, as TM07 E, N, H or as TM87 E, N, H"
    "fills in all the other forms (seven-parameter datum shift, Transverse Mercator,"
    "bilinear correction from a 2 km correction grid), with the grid cell, its node"
    "corrections and a sketch of the point on screen."
    "."
    "Includes a batch converter, a converter of GIS and CAD layers (GeoPackage,"
    "Shapefile, GeoJSON, DXF, KML and more, through GDAL), a grid tool, exercise"
    "sheets for a class with their worked key and grading, a synthetic demonstration"
    "grid (not official values), manual pages, the formulas with worked examples, and"
    "the browser edition as one page that opens from disk and converts files offline.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Files 0644 and programs 0755 in the control archive too, as dpkg-deb builds them.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# The runtime libraries come from dpkg-shlibdeps (package dpkg-dev) where it is installed, so the versions
# match the libraries the programs were linked against; without it, the same packages are named unversioned.
find_program(HTE_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(HTE_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-liberation")
else()
    set(hte_runtime_depends "libc6, libstdc++6, libgcc-s1, zlib1g, libfreetype6, libfontconfig1, libgdal32")
    if(HTE_BUILD_UI)
        string(PREPEND hte_runtime_depends "libqt6widgets6, libqt6gui6, libqt6core6, ")
    endif()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "${hte_runtime_depends}, fonts-dejavu-core, fonts-liberation")
endif()
if(HTE_BUILD_UI)
    # The window's platform plugin for an X11 or Wayland desktop.
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-qpa-plugins")
endif()
if(TARGET htrs_egsa)
    # The Python module is built for Debian's python3 of this release and takes NumPy; the QGIS plugin runs
    # in Debian's QGIS. Neither is needed by the programs.
    execute_process(COMMAND ${Python_EXECUTABLE} -c
                    "import sys; print('%d.%d;%d.%d' % (sys.version_info[0], sys.version_info[1], sys.version_info[0], sys.version_info[1] + 1))"
                    OUTPUT_VARIABLE hte_python_versions OUTPUT_STRIP_TRAILING_WHITESPACE)
    list(GET hte_python_versions 0 hte_python_this)
    list(GET hte_python_versions 1 hte_python_next)
    list(APPEND CPACK_DEBIAN_PACKAGE_RECOMMENDS "python3 (>= ${hte_python_this}~)" "python3 (<< ${hte_python_next})"
         "python3-numpy")
    list(JOIN CPACK_DEBIAN_PACKAGE_RECOMMENDS ", " CPACK_DEBIAN_PACKAGE_RECOMMENDS)
    set(CPACK_DEBIAN_PACKAGE_SUGGESTS "python3-pandas, python3-qgis")
endif()

include(CPack)

if(HTE_BUILD_TESTS)
    add_subdirectory(${PROJECT_SOURCE_DIR}/tests/docs ${PROJECT_BINARY_DIR}/tests/docs)
    add_subdirectory(${PROJECT_SOURCE_DIR}/tests/package ${PROJECT_BINARY_DIR}/tests/package)
endif()
