# The dependency rule of the tree, checked on the #include lines of every source file:
#
#   geodesy, base <- grid <- engine <- {survey <- batch, explain, render <- projexport, window, teaching}
#                 <- cli <- gis <- apps; window <- {ui, web}
#
# A folder includes only itself and the folders listed for it below. Nothing in geodesy/ or grid/ includes
# anything above it; a front end that is not a window never reaches window/ (the worked steps render the
# window from the conversion, engine/Shown.h); gis writes its datasets through cli's safe output files, so it
# sits above cli; ui uses only what the window needs, web that, the batch
# converter's libraries for its points file and the teaching library's map of a point; Qt is included only in ui (and in its tests and the window's
# start-up bench). Each program folder apps/<program> includes only itself and the libraries, never another
# program's folder. A library's tests (tests/<library>) include only that library, those below it and the
# tests' support; bench and fuzz may use every library but not the programs.
#
# The code of each folder is in the namespace named for it (hte::engine in engine/, hte::apps in apps/), or
# one nested in it; a block of a lower folder's namespace holds that folder's forward declarations.
#
#   cmake -DROOT=<source tree> -P LayersTest.cmake              checks the tree; fails with each violation
#   cmake -DROOT=<scratch folder> -DSELF_TEST=ON -P LayersTest.cmake
#                                                               writes a small tree with known violations
#                                                               and passes only when exactly those are found
cmake_minimum_required(VERSION 3.20)

set(libraries geodesy base grid engine window explain survey batch render projexport gis teaching cli)
set(allowed_geodesy "")
set(allowed_base "")
set(allowed_grid base geodesy)
set(allowed_engine grid base geodesy)
set(allowed_window engine grid base geodesy)
set(allowed_explain engine grid base geodesy)
set(allowed_survey engine grid base geodesy)
set(allowed_batch survey engine grid base geodesy)
set(allowed_render survey engine grid base geodesy)
set(allowed_projexport render survey engine grid base geodesy)
set(allowed_gis cli render batch survey engine grid base geodesy)
set(allowed_teaching explain batch survey engine grid base geodesy)
set(allowed_cli batch survey engine grid base geodesy)
set(allowed_apps ${libraries})
set(allowed_ui window engine grid base geodesy)
set(allowed_web window explain teaching batch survey engine grid base geodesy)
set(allowed_bench ${libraries})
set(allowed_fuzz ${libraries})
# Single files of a higher folder that a lower one may include.
set(allowed_files_geodesy "")
set(allowed_files_grid "")
set(checked_folders geodesy base grid engine window explain survey batch render projexport gis teaching cli apps ui web bench
                    fuzz)
# The tests of a library: tests/<library> may include what the library may, the library itself and the
# tests' support (tests/support).
set(test_libraries geodesy base grid engine window explain survey batch cli)
set(qt_folders ui tests/ui bench)
# Includes of another program's folder that are allowed, as source>target: none.
set(allowed_program_files "")

# Appends to violations_out one line per include of root's sources that breaks the rule.
function(check_tree root violations_out)
    set(violations "")
    foreach(folder ${checked_folders})
        file(GLOB_RECURSE sources RELATIVE ${root} ${root}/${folder}/*.h ${root}/${folder}/*.cpp)
        foreach(source ${sources})
            if(NOT folder STREQUAL "bench" AND NOT folder STREQUAL "fuzz")
                file(STRINGS ${root}/${source} blocks REGEX "^namespace hte[A-Za-z_:]* {")
                foreach(block ${blocks})
                    string(REGEX REPLACE "^namespace (hte[A-Za-z_:]*) {.*" "\\1" name "${block}")
                    string(REGEX MATCH "^hte::([a-z]+)" ignored "${name}")
                    list(FIND allowed_${folder} "${CMAKE_MATCH_1}" lower)
                    if(NOT CMAKE_MATCH_1 STREQUAL folder AND lower EQUAL -1)
                        list(APPEND violations "${source}: namespace ${name}: the code of ${folder} is in hte::${folder}")
                    endif()
                endforeach()
            endif()
            file(STRINGS ${root}/${source} lines REGEX "^[ \t]*#[ \t]*include")
            foreach(line ${lines})
                if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
                    set(target ${CMAKE_MATCH_1})
                    if(target MATCHES "\\.\\./")
                        list(APPEND violations "${source}: ${line}: a path that climbs out of its folder")
                    elseif(folder STREQUAL "apps" AND target MATCHES "^apps/([a-z]+)/" AND
                           source MATCHES "^apps/([a-z]+)/")
                        set(program ${CMAKE_MATCH_1})
                        string(REGEX MATCH "^apps/([a-z]+)/" ignored ${target})
                        list(FIND allowed_program_files "${source}>${target}" excepted)
                        if(NOT CMAKE_MATCH_1 STREQUAL program AND excepted EQUAL -1)
                            list(APPEND violations
                                 "${source}: ${line}: apps/${program} may not include another program's folder")
                        endif()
                    elseif(target MATCHES "^([a-z]+)/")
                        set(to ${CMAKE_MATCH_1})
                        if(NOT to STREQUAL folder)
                            list(FIND allowed_${folder} ${to} found)
                            list(FIND allowed_files_${folder} ${target} foundFile)
                            if(found EQUAL -1 AND foundFile EQUAL -1)
                                list(APPEND violations "${source}: ${line}: ${folder} may not include ${to}")
                            endif()
                        endif()
                    endif()
                elseif(line MATCHES "#[ \t]*include[ \t]*<Q")
                    set(qtAllowed FALSE)
                    foreach(qtFolder ${qt_folders})
                        if(source MATCHES "^${qtFolder}/")
                            set(qtAllowed TRUE)
                        endif()
                    endforeach()
                    if(NOT qtAllowed)
                        list(APPEND violations "${source}: ${line}: only ui includes Qt")
                    endif()
                endif()
            endforeach()
        endforeach()
    endforeach()
    foreach(library ${test_libraries})
        # The folder's own test program; a subfolder is a harness of its own (tests/survey/spreadsheet runs
        # the converter).
        file(GLOB sources RELATIVE ${root} ${root}/tests/${library}/*.h ${root}/tests/${library}/*.cpp)
        foreach(source ${sources})
            file(STRINGS ${root}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
            foreach(line ${lines})
                if(line MATCHES "#[ \t]*include[ \t]*\"([a-z]+)/")
                    set(to ${CMAKE_MATCH_1})
                    list(FIND allowed_${library} ${to} found)
                    if(NOT to STREQUAL library AND NOT to STREQUAL "tests" AND found EQUAL -1)
                        list(APPEND violations "${source}: ${line}: the tests of ${library} may not include ${to}")
                    endif()
                endif()
            endforeach()
        endforeach()
    endforeach()
    set(${violations_out} "${violations}" PARENT_SCOPE)
endfunction()

if(NOT DEFINED ROOT)
    message(FATAL_ERROR "LayersTest.cmake needs -DROOT=<folder>")
endif()

if(SELF_TEST)
    # A scratch tree with one file that keeps the rule and others that break it in different ways.
    file(REMOVE_RECURSE ${ROOT})
    file(WRITE ${ROOT}/grid/Good.cpp "#include \"grid/Good.h\"\n#include \"base/Portable.h\"\n#include <cmath>\n")
    file(WRITE ${ROOT}/engine/Upward.cpp "#include \"engine/Upward.h\"\n  #  include \"cli/Options.h\"\n")
    file(WRITE ${ROOT}/grid/Engine.h "#include \"engine/WorkingSet.h\"\n")
    file(WRITE ${ROOT}/window/Widgets.h "#include <QWidget>\n#include \"../ui/MainWindow.h\"\n")
    file(WRITE ${ROOT}/apps/grid/GridTool.cpp "#include \"apps/grid/GridTool.h\"\n#include \"apps/convert/ConvertCommand.h\"\n")
    file(WRITE ${ROOT}/grid/Named.h "namespace hte::geodesy {\nstruct Geodetic;\n}\nnamespace hte::tools {\n}\n")
    file(WRITE ${ROOT}/tests/grid/CellTest.cpp "#include \"tests/support/GridFixture.h\"\n#include \"apps/grid/GridTool.h\"\n")
    check_tree(${ROOT} found)
    set(expected
        "engine/Upward.cpp:   #  include \"cli/Options.h\": engine may not include cli"
        "grid/Engine.h: #include \"engine/WorkingSet.h\": grid may not include engine"
        "apps/grid/GridTool.cpp: #include \"apps/convert/ConvertCommand.h\": apps/grid may not include another program's folder"
        "tests/grid/CellTest.cpp: #include \"apps/grid/GridTool.h\": the tests of grid may not include apps"
        "grid/Named.h: namespace hte::tools: the code of grid is in hte::grid"
        "window/Widgets.h: #include <QWidget>: only ui includes Qt"
        "window/Widgets.h: #include \"../ui/MainWindow.h\": a path that climbs out of its folder")
    list(SORT found)
    list(SORT expected)
    if(NOT found STREQUAL expected)
        string(REPLACE ";" "\n  " shown "${found}")
        message(FATAL_ERROR "the layer check found on its scratch tree:\n  ${shown}")
    endif()
    message(STATUS "the layer check finds the seven violations of its scratch tree and nothing else")
    return()
endif()

check_tree(${ROOT} found)
if(found)
    list(LENGTH found count)
    string(REPLACE ";" "\n  " shown "${found}")
    message(FATAL_ERROR "${count} break(s) of the dependency rule:\n  ${shown}")
endif()
message(STATUS "every #include and namespace keeps the dependency rule")
