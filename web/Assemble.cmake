cmake_minimum_required(VERSION 3.25)
# Puts the style, the engine and the page script into the page template: cmake -P Assemble.cmake with
# TEMPLATE, STYLE, ENGINE, SCRIPT and OUTPUT set.
file(READ ${TEMPLATE} page)
file(READ ${STYLE} style)
file(READ ${ENGINE} engine)
file(READ ${SCRIPT} script)
# Text inside a <script> element ends at the first "</script"; none of ours may hold it.
foreach(part engine script)
    string(FIND "${${part}}" "</script" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "the ${part} holds \"</script\" and cannot be inlined")
    endif()
endforeach()
string(REPLACE "/*@STYLE@*/" "${style}" page "${page}")
string(REPLACE "/*@ENGINE@*/" "${engine}" page "${page}")
string(REPLACE "/*@SCRIPT@*/" "${script}" page "${page}")
file(WRITE ${OUTPUT}.tmp "${page}")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
