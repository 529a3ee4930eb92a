// What OGR's DXF writer leaves to us so that CAD programs read its file right: a header that says metres
// ($INSUNITS 6, $MEASUREMENT 1), labels as TEXT entities, and text in the drawing's code page. The writer
// writes every label as MTEXT; one that plain text can hold (one line, no formatting) becomes a TEXT entity
// with the same handle, layer, insertion point, height, rotation, colour and style, which CAD programs
// that take TEXT labels, and R12 readers, read. The writer puts every name and text into the file as UTF-8
// under the code page of its header; a drawing of this format (AC1018) is read in its $DWGCODEPAGE, so the
// file is rewritten in the input drawing's code page (an ANSI_ one) when that has every character of it,
// else in ANSI_1253 when a name or text needs Greek, in ANSI_1252 otherwise, and a character that the code
// page lacks is written as DXF's \U+XXXX (the writer's own escapes of text are read first).
#pragma once

#include <string>

namespace hte::gis {

// Writes GDAL's header template with the header variables in metres to path. Empty, or the reason.
std::string WriteMetreDxfHeader(const std::string& path);

// Rewrites the DXF file at path with its labels as TEXT and in its code page, as above; inputCodePage is
// the input drawing's (DxfCodePageOf), or empty. The code page chosen goes into codePage. Empty, or the
// reason (the system's, for a write that fails).
std::string RewriteDxfForCad(const std::string& path, const std::string& inputCodePage,
                             std::string& codePage);

// The $DWGCODEPAGE of the DXF drawing at path when it is a Windows code page (ANSI_1253, in capitals), or
// empty.
std::string DxfCodePageOf(const std::string& path);

// "\U+039C" escapes of a DXF string read back as UTF-8 (GDAL's reader leaves them as they are).
std::string DecodeDxfUnicode(const std::string& text);

} // namespace hte::gis
