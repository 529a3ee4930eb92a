# cmake -DREADME=README.md -DOUT=usage.md -P ExtractUsage.cmake
#
# The installed usage document: the README's sections from "## Using the window" up to the next
# "## Documentation", under a heading of their own. The README stays the one text of both.
file(READ "${README}" text)
string(FIND "${text}" "\n## Using the window" begin)
string(FIND "${text}" "\n## Documentation" end)
if(begin EQUAL -1 OR end EQUAL -1 OR end LESS begin)
    message(FATAL_ERROR "${README}: no '## Using the window' section before '## Documentation'")
endif()
math(EXPR begin "${begin} + 1")
math(EXPR length "${end} - ${begin} + 1")
string(SUBSTRING "${text}" ${begin} ${length} sections)
file(WRITE "${OUT}.tmp"
    "# Using the window and the tools\n\n"
    "From the project's README. The formulas, worked examples and performance figures are in the other\n"
    "documents of this folder.\n\n"
    "${sections}")
file(RENAME "${OUT}.tmp" "${OUT}")
