# What `cmake --install` adds beside the programs (each program's own CMakeLists.txt installs it), and the
# Debian package that CPack builds from the same install tree:
#   share/doc/htrs-egsa/                      formulas, worked examples, the index, a screenshot
#   share/doc/htrs-egsa/el/                   the formulas and worked examples in Greek
#   share/applications/htrs-egsa.desktop      the desktop entry
#   share/icons/hicolor/scalable/apps/        the icon
# Included from the top-level CMakeLists.txt after every target and test has been declared.

set(HTE_PACKAGE_NAME htrs-egsa)

install(FILES
    ${PROJECT_SOURCE_DIR}/docs/README.md
    ${PROJECT_SOURCE_DIR}/docs/formulas.md
    ${PROJECT_SOURCE_DIR}/docs/examples.md
    ${PROJECT_SOURCE_DIR}/docs/screenshot.png
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${HTE_PACKAGE_NAME})
# The Greek formulas and worked examples, where htrs-egsa-explain --lang el links to them.
install(FILES
    ${PROJECT_SOURCE_DIR}/docs/el/formulas.md
    ${PROJECT_SOURCE_DIR}/docs/el/examples.md
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${HTE_PACKAGE_NAME}/el)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/htrs-egsa.desktop
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/htrs-egsa.svg
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${HTE_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "htrs-egsa developers")
set(CPACK_PACKAGE_CONTACT "htrs-egsa developers <htrs-egsa@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Teaching tool for point transformations between HTRS07 and EGSA-87")
set(CPACK_PACKAGE_DESCRIPTION
    "Transforms one point at a time between the Greek reference systems HTRS07 and EGSA-87: a point typed \
as HTRS07 X, Y, Z, as TM07 E, N, H or as TM87 E, N, H fills in all the other forms (seven-parameter datum \
shift, Transverse Mercator, bilinear correction from a 2 km correction grid), with the grid cell, its node \
corrections and a sketch of the point on screen. Includes a batch converter, a grid tool, a synthetic \
demonstration grid (not official values) and the formulas with worked examples.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

# The runtime libraries come from dpkg-shlibdeps (package dpkg-dev) where it is installed, so the versions
# match the libraries the programs were linked against; without it, the same packages are named unversioned.
find_program(HTE_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(HTE_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
else()
    set(hte_runtime_depends "libc6, libstdc++6, libgcc-s1, zlib1g, libfreetype6, libfontconfig1")
    if(HTE_BUILD_UI)
        string(PREPEND hte_runtime_depends "libqt6widgets6, libqt6gui6, libqt6core6, ")
    endif()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "${hte_runtime_depends}, fonts-dejavu-core")
endif()
if(HTE_GEOTIFF_GDAL)
    # The grid tool loads GDAL's library only for GeoTIFF output.
    set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libgdal${HTE_GDAL_SOVERSION}")
endif()
if(HTE_BUILD_UI)
    # The window's platform plugin for an X11 or Wayland desktop.
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-qpa-plugins")
endif()

include(CPack)

if(HTE_BUILD_TESTS)
    add_subdirectory(${PROJECT_SOURCE_DIR}/tests/docs ${PROJECT_BINARY_DIR}/tests/docs)
    add_subdirectory(${PROJECT_SOURCE_DIR}/tests/package ${PROJECT_BINARY_DIR}/tests/package)
endif()
