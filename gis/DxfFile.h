// What OGR's DXF writer leaves to us so that CAD programs read its file right: a header that says metres
// ($INSUNITS 6, $MEASUREMENT 1), and text in the drawing's code page. The writer puts every name and text
// into the file as UTF-8 under the code page of its header; a drawing of this format (AC1018) is read in
// its $DWGCODEPAGE, so the file is rewritten in ANSI_1253 when a name or text needs Greek, in ANSI_1252
// otherwise, and a character that the code page lacks is written as DXF's \U+XXXX (the writer's own
// escapes of text are read first).
#pragma once

#include <string>

namespace hte::tools {

// Writes GDAL's header template with the header variables in metres to path. Empty, or the reason.
std::string WriteMetreDxfHeader(const std::string& path);

// Rewrites the DXF file at path in its code page, as above; the code page chosen goes into codePage.
// Empty, or the reason (the system's, for a write that fails).
std::string WriteDxfCodePage(const std::string& path, std::string& codePage);

// "\U+039C" escapes of a DXF string read back as UTF-8 (GDAL's reader leaves them as they are).
std::string DecodeDxfUnicode(const std::string& text);

} // namespace hte::tools
