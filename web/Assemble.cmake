cmake_minimum_required(VERSION 3.25)
# Puts the style, the engine, the page script's four parts and the points worker into the page template:
# cmake -P Assemble.cmake with TEMPLATE, STYLE, ENGINE, SCRIPTS (the folder of page-window.js, page-help.js,
# page-steps.js and page-points.js), WORKER and OUTPUT set. Each part goes where the template names it
# (/*@WINDOW@*/ for page-window.js and so on), inside the one function that gives the four their scope.
set(HTE_PAGE_PARTS window help steps points)
file(READ ${TEMPLATE} page)
file(READ ${STYLE} style)
file(READ ${ENGINE} engine)
foreach(part ${HTE_PAGE_PARTS})
    file(READ ${SCRIPTS}/page-${part}.js ${part})
endforeach()
file(READ ${WORKER} worker)
# Text inside a <script> element ends at the first "</script"; none of ours may hold it.
foreach(part engine ${HTE_PAGE_PARTS} worker)
    string(FIND "${${part}}" "</script" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "the ${part} holds \"</script\" and cannot be inlined")
    endif()
endforeach()
# The engine carries its wasm as a data: URL, and its loader fetches that URL where fetch exists; the page's
# content security policy forbids every fetch (connect-src falls back to 'none'), so each load logged the
# refusal before the loader decoded the URL itself. The loader is made to decode it at once, as it already
# does for the streaming compile: no fetch of the engine's own bytes is left.
string(REPLACE "if(typeof fetch==\"function\"){return fetch(wasmBinaryFile"
               "if(typeof fetch==\"function\"&&!isDataURI(wasmBinaryFile)){return fetch(wasmBinaryFile"
               engine "${engine}")
set(rest "${engine}")
while(TRUE)
    string(FIND "${rest}" "fetch(wasmBinaryFile" at)
    if(at EQUAL -1)
        break()
    endif()
    set(from 0)
    if(at GREATER 120)
        math(EXPR from "${at} - 120")
    endif()
    math(EXPR length "${at} - ${from}")
    string(SUBSTRING "${rest}" ${from} ${length} before)
    string(FIND "${before}" "isDataURI(wasmBinaryFile)" guarded)
    if(guarded EQUAL -1)
        message(FATAL_ERROR "the engine fetches its wasm without first testing for its data: URL: "
                            "${before}fetch(wasmBinaryFile")
    endif()
    math(EXPR after "${at} + 20")
    string(SUBSTRING "${rest}" ${after} -1 rest)
endwhile()
string(REPLACE "/*@STYLE@*/" "${style}" page "${page}")
string(REPLACE "/*@ENGINE@*/" "${engine}" page "${page}")
foreach(part ${HTE_PAGE_PARTS})
    string(TOUPPER ${part} marker)
    string(FIND "${page}" "/*@${marker}@*/" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the page template has no place for page-${part}.js")
    endif()
    string(REPLACE "/*@${marker}@*/" "${${part}}" page "${page}")
endforeach()
string(REPLACE "/*@WORKER@*/" "${worker}" page "${page}")
file(WRITE ${OUTPUT}.tmp "${page}")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
