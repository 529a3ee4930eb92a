# The dependency rule of the tree, checked on the #include lines of every source file:
#
#   geodesy <- grid <- core <- {window, explain, survey <- batch, render} <- cli <- gis <- apps
#
# A folder includes only itself and the folders listed for it below; the shared record and the portable
# number helpers (core/WorkingSet.h, core/Portable.h, core/ShortestText.h: leaf headers) are the only files
# of core that geodesy and grid may include. gis writes its datasets through cli's safe output files, so it
# sits above cli for now. ui uses only what the window needs, web that and the batch
# converter's libraries for its points file; Qt is included only in ui (and in its tests and the window's
# start-up bench). bench and fuzz may use every library but not the programs.
#
#   cmake -DROOT=<source tree> -P LayersTest.cmake              checks the tree; fails with each violation
#   cmake -DROOT=<scratch folder> -DSELF_TEST=ON -P LayersTest.cmake
#                                                               writes a small tree with known violations
#                                                               and passes only when exactly those are found
cmake_minimum_required(VERSION 3.20)

set(libraries geodesy grid core window explain survey batch render cli gis)
set(allowed_geodesy "")
set(allowed_grid geodesy)
set(allowed_core geodesy grid)
set(allowed_window core grid geodesy)
set(allowed_explain core grid geodesy)
set(allowed_survey core grid geodesy)
set(allowed_batch survey core grid geodesy)
set(allowed_render survey core grid geodesy)
set(allowed_cli batch survey core grid geodesy)
set(allowed_gis cli batch render survey core grid geodesy)
set(allowed_apps ${libraries})
set(allowed_ui window core grid geodesy)
set(allowed_web window explain batch survey core grid geodesy)
set(allowed_bench ${libraries})
set(allowed_fuzz ${libraries})
# Single files of a higher folder that a lower one may include.
set(allowed_files_geodesy core/WorkingSet.h)
set(allowed_files_grid core/WorkingSet.h core/Portable.h core/ShortestText.h)
set(checked_folders geodesy grid core window explain survey batch render cli gis apps ui web bench fuzz)
set(qt_folders ui tests/ui bench)

# Appends to violations_out one line per include of root's sources that breaks the rule.
function(check_tree root violations_out)
    set(violations "")
    foreach(folder ${checked_folders})
        file(GLOB_RECURSE sources RELATIVE ${root} ${root}/${folder}/*.h ${root}/${folder}/*.cpp)
        foreach(source ${sources})
            file(STRINGS ${root}/${source} lines REGEX "^[ \t]*#[ \t]*include")
            set(number 0)
            foreach(line ${lines})
                if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
                    set(target ${CMAKE_MATCH_1})
                    if(target MATCHES "\\.\\./")
                        list(APPEND violations "${source}: ${line}: a path that climbs out of its folder")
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
    set(${violations_out} "${violations}" PARENT_SCOPE)
endfunction()

if(NOT DEFINED ROOT)
    message(FATAL_ERROR "LayersTest.cmake needs -DROOT=<folder>")
endif()

if(SELF_TEST)
    # A scratch tree with one file that keeps the rule and three that break it in different ways.
    file(REMOVE_RECURSE ${ROOT})
    file(WRITE ${ROOT}/grid/Good.cpp "#include \"grid/Good.h\"\n#include \"core/WorkingSet.h\"\n#include <cmath>\n")
    file(WRITE ${ROOT}/core/Upward.cpp "#include \"core/Upward.h\"\n  #  include \"cli/Options.h\"\n")
    file(WRITE ${ROOT}/grid/Core.h "#include \"core/Application.h\"\n")
    file(WRITE ${ROOT}/window/Widgets.h "#include <QWidget>\n#include \"../ui/MainWindow.h\"\n")
    check_tree(${ROOT} found)
    set(expected
        "core/Upward.cpp:   #  include \"cli/Options.h\": core may not include cli"
        "grid/Core.h: #include \"core/Application.h\": grid may not include core"
        "window/Widgets.h: #include <QWidget>: only ui includes Qt"
        "window/Widgets.h: #include \"../ui/MainWindow.h\": a path that climbs out of its folder")
    list(SORT found)
    list(SORT expected)
    if(NOT found STREQUAL expected)
        string(REPLACE ";" "\n  " shown "${found}")
        message(FATAL_ERROR "the layer check found on its scratch tree:\n  ${shown}")
    endif()
    message(STATUS "the layer check finds the four violations of its scratch tree and nothing else")
    return()
endif()

check_tree(${ROOT} found)
if(found)
    list(LENGTH found count)
    string(REPLACE ";" "\n  " shown "${found}")
    message(FATAL_ERROR "${count} include(s) against the dependency rule:\n  ${shown}")
endif()
message(STATUS "every #include keeps the dependency rule")
