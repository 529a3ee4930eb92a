# cmake -DREADME=README.md -DOUT=usage.md -P ExtractUsage.cmake
#
# The installed usage document: the README's sections from "## Using the window" up to the next
# "## Documentation", under a heading of their own, with the paths of the installed package in place of
# those of the source tree and the build (htrs-egsa-convert for build/release/bin/htrs-egsa-convert, the
# installed demo grid, the example files in /usr/share/doc/htrs-egsa/examples/). The README stays the one
# text of both.
file(READ "${README}" text)
string(FIND "${text}" "\n## Using the window" begin)
string(FIND "${text}" "\n## Documentation" end)
if(begin EQUAL -1 OR end EQUAL -1 OR end LESS begin)
    message(FATAL_ERROR "${README}: no '## Using the window' section before '## Documentation'")
endif()
math(EXPR begin "${begin} + 1")
math(EXPR length "${end} - ${begin} + 1")
string(SUBSTRING "${text}" ${begin} ${length} sections)
string(REPLACE "(`share/htrs-egsa` beside the installed program, or `build/release/data` in a build tree)"
       "(`/usr/share/htrs-egsa`)" sections "${sections}")
string(REPLACE "build/release/bin/" "" sections "${sections}")
string(REPLACE "build/release/data/synthetic-demo-grid.dne" "/usr/share/htrs-egsa/synthetic-demo-grid.dne"
       sections "${sections}")
string(REPLACE "docs/survey-files/" "/usr/share/doc/htrs-egsa/examples/" sections "${sections}")
string(REPLACE "](docs/exercises/" "](exercises/" sections "${sections}")
string(REPLACE "docs/exercises/" "/usr/share/doc/htrs-egsa/exercises/" sections "${sections}")
string(REGEX REPLACE "; the commands run from the top of the[ \n]+source tree after `make`" "; the commands run from any folder"
       sections "${sections}")
string(REPLACE "](docs/" "](" sections "${sections}")
foreach(document formulas examples performance)
    string(REPLACE "docs/${document}.md" "${document}.md" sections "${sections}")
endforeach()
string(FIND "${sections}" "build/release" left)
if(NOT left EQUAL -1)
    string(SUBSTRING "${sections}" ${left} 80 context)
    message(FATAL_ERROR "${README}: a path of the build tree that the package does not install: ${context}")
endif()
file(WRITE "${OUT}.tmp"
    "# Using the window and the tools\n\n"
    "From the project's README. The formulas, worked examples and performance figures are in the other\n"
    "documents of this folder.\n\n"
    "${sections}")
file(RENAME "${OUT}.tmp" "${OUT}")
