#include "gis/DxfFile.h"

#include <cpl_conv.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

#include <iconv.h>

namespace hte::gis {

namespace {

std::string ReadAll(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    ok = static_cast<bool>(in) || in.eof();
    return text.str();
}

std::string WriteAll(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return std::strerror(errno);
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const int error = errno;
    if (std::fclose(file) != 0 || !written) {
        return std::strerror(written ? errno : error);
    }
    return {};
}

// The value line after the header variable's name and its group code line, replaced.
bool SetHeaderValue(std::string& header, const std::string& variable, const std::string& value) {
    const std::size_t at = header.find("\n" + variable + "\n");
    if (at == std::string::npos) {
        return false;
    }
    const std::size_t code = header.find('\n', at + variable.size() + 2); // end of the group code line
    if (code == std::string::npos) {
        return false;
    }
    const std::size_t end = header.find('\n', code + 1);
    if (end == std::string::npos) {
        return false;
    }
    header.replace(code + 1, end - code - 1, value);
    return true;
}

// The byte of each code point that a Windows code page has beyond ASCII, from the C library's own table.
struct CodePage {
    std::array<std::uint32_t, 128> Points{}; // of bytes 0x80..0xFF, 0 where the byte is unassigned
    bool Known = false;                      // whether the C library has the code page
    explicit CodePage(const char* name) {
        iconv_t convert = name == nullptr ? reinterpret_cast<iconv_t>(-1) : ::iconv_open("UTF-32LE", name);
        if (convert == reinterpret_cast<iconv_t>(-1)) {
            return;
        }
        Known = true;
        for (int b = 0x80; b <= 0xFF; ++b) {
            char in = static_cast<char>(b);
            std::array<char, 8> out{};
            char* from = &in;
            char* to = out.data();
            std::size_t inLeft = 1;
            std::size_t outLeft = out.size();
            if (::iconv(convert, &from, &inLeft, &to, &outLeft) != static_cast<std::size_t>(-1) &&
                outLeft == out.size() - 4) {
                std::uint32_t point = 0;
                std::memcpy(&point, out.data(), 4);
                Points[static_cast<std::size_t>(b - 0x80)] = point;
            }
        }
        ::iconv_close(convert);
    }
    int ByteOf(std::uint32_t point) const {
        for (std::size_t k = 0; k < Points.size(); ++k) {
            if (Points[k] == point) {
                return static_cast<int>(k) + 0x80;
            }
        }
        return -1;
    }
    // Whether every character of the UTF-8 text has a byte of its own here.
    bool Holds(const std::string& text) const;
};

// One UTF-8 character at text[at]: its code point and length, or length 0 when the bytes are not UTF-8.
std::uint32_t DecodeUtf8(const std::string& text, std::size_t at, std::size_t& length) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(at);
    length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || at + length > text.size()) {
        length = 0;
        return 0;
    }
    std::uint32_t point = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(at + k) & 0xC0) != 0x80) {
            length = 0;
            return 0;
        }
        point = (point << 6) | (byte(at + k) & 0x3F);
    }
    return point;
}

void AppendUtf8(std::string& out, std::uint32_t point) {
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

bool CodePage::Holds(const std::string& text) const {
    if (!Known) {
        return false;
    }
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (static_cast<unsigned char>(text[k]) < 0x80) {
            continue;
        }
        std::size_t length = 0;
        const std::uint32_t point = DecodeUtf8(text, k, length);
        if (length == 0 || ByteOf(point) < 0) {
            return false;
        }
        k += length - 1;
    }
    return true;
}

// One group of a DXF file: its code, its value, and where the two lines lie in the file.
struct Group {
    int Code = 0;
    std::string_view Value;
    std::size_t Begin = 0; // the code line's first byte
    std::size_t End = 0;   // past the value line's end of line
};

// The group at dxf[at], at moved past it; false at the end or where the lines do not make a group.
bool NextGroup(const std::string& dxf, std::size_t& at, Group& group) {
    const std::size_t codeEnd = dxf.find('\n', at);
    const std::size_t valueEnd = codeEnd == std::string::npos ? codeEnd : dxf.find('\n', codeEnd + 1);
    if (valueEnd == std::string::npos) {
        return false;
    }
    const std::string code = dxf.substr(at, codeEnd - at);
    char* end = nullptr;
    const long number = std::strtol(code.c_str(), &end, 10);
    if (end == code.c_str() || *end != '\0') {
        return false;
    }
    group.Code = static_cast<int>(number);
    group.Value = std::string_view(dxf).substr(codeEnd + 1, valueEnd - codeEnd - 1);
    group.Begin = at;
    group.End = valueEnd + 1;
    at = group.End;
    return true;
}

// The groups of the record (an entity, a table's entry, a section's start) at dxf[at], up to the next
// group 0, at moved past them; false at the end or where the lines do not make groups.
bool NextRecord(const std::string& dxf, std::size_t& at, std::vector<Group>& record) {
    record.clear();
    for (Group group; at < dxf.size();) {
        std::size_t next = at;
        if (!NextGroup(dxf, next, group)) {
            return false;
        }
        if (group.Code == 0 && !record.empty()) {
            break;
        }
        record.push_back(group);
        at = next;
    }
    return !record.empty();
}

// The text of an MTEXT entity as plain text for a TEXT entity: the writer's escapes of a backslash ("\\")
// and of a space ("\~") read back; false where the text has more than one line ("\P") or another code of
// MTEXT's formatting, which plain text cannot hold.
bool PlainText(std::string_view mtext, std::string& plain) {
    plain.clear();
    for (std::size_t k = 0; k < mtext.size(); ++k) {
        if (mtext[k] != '\\') {
            plain += mtext[k];
            continue;
        }
        if (k + 1 < mtext.size() && (mtext[k + 1] == '\\' || mtext[k + 1] == '~')) {
            plain += mtext[k + 1] == '~' ? ' ' : '\\';
            ++k;
            continue;
        }
        return false;
    }
    return true;
}

// A group's two lines, the code right-aligned in three columns as the writer writes them.
void AppendGroup(std::string& out, int code, std::string_view value) {
    char line[16];
    std::snprintf(line, sizeof line, "%3d\n", code);
    out += line;
    out += value;
    out += '\n';
}

// The TEXT entity of the MTEXT entity of groups [first, last), or empty when it holds what TEXT cannot
// (several lines, formatting, a text in several groups, a group of which TEXT has no counterpart). MTEXT
// attaches its text at one of nine points (71: 1 top left ... 9 bottom right); TEXT at the same point by its
// justification (72: 0 left, 1 centre, 2 right; 73: 3 top, 2 middle, 0 baseline), the bottom row on the
// baseline, as the writer's bottom-left of a drawing's TEXT was its baseline. Neither the position nor the
// height changes; the width factor of the text style, which MTEXT takes from the style, goes into the TEXT.
std::string TextEntity(const std::vector<Group>& groups, std::size_t first, std::size_t last,
                       const std::string& owner,
                       const std::vector<std::pair<std::string, std::string>>& widths) {
    std::string_view handle, layer, color, height, text, rotation, style, x, y, z;
    int attachment = 1;
    for (std::size_t k = first + 1; k < last; ++k) {
        const Group& group = groups[k];
        switch (group.Code) {
        case 5:
            handle = group.Value;
            break;
        case 8:
            layer = group.Value;
            break;
        case 62:
            color = group.Value;
            break;
        case 40:
            height = group.Value;
            break;
        case 1:
            text = group.Value;
            break;
        case 50:
            rotation = group.Value;
            break;
        case 7:
            style = group.Value;
            break;
        case 10:
            x = group.Value;
            break;
        case 20:
            y = group.Value;
            break;
        case 30:
            z = group.Value;
            break;
        case 71:
            attachment = std::atoi(std::string(group.Value).c_str());
            break;
        case 100:
            if (group.Value != "AcDbEntity" && group.Value != "AcDbMText") {
                return {};
            }
            break;
        default:
            return {};
        }
    }
    std::string plain;
    if (handle.empty() || layer.empty() || height.empty() || x.empty() || y.empty() || attachment < 1 ||
        attachment > 9 || !PlainText(text, plain)) {
        return {};
    }
    const int horizontal = (attachment - 1) % 3;
    const int vertical = attachment <= 3 ? 3 : attachment <= 6 ? 2 : 0;
    std::string out;
    AppendGroup(out, 0, "TEXT");
    AppendGroup(out, 5, handle);
    if (!owner.empty()) {
        AppendGroup(out, 330, owner);
    }
    AppendGroup(out, 100, "AcDbEntity");
    AppendGroup(out, 8, layer);
    if (!color.empty()) {
        AppendGroup(out, 62, color);
    }
    AppendGroup(out, 100, "AcDbText");
    const auto point = [&](int code) {
        AppendGroup(out, code, x);
        AppendGroup(out, code + 10, y);
        if (!z.empty()) {
            AppendGroup(out, code + 20, z);
        }
    };
    point(10);
    AppendGroup(out, 40, height);
    AppendGroup(out, 1, plain);
    if (!rotation.empty()) {
        AppendGroup(out, 50, rotation);
    }
    for (const auto& [name, width] : widths) {
        if (name == style) {
            AppendGroup(out, 41, width);
        }
    }
    if (!style.empty()) {
        AppendGroup(out, 7, style);
    }
    if (horizontal != 0) {
        AppendGroup(out, 72, std::to_string(horizontal));
    }
    if (horizontal != 0 || vertical != 0) {
        point(11); // the point the text is justified at; 10 is where its baseline starts, as CAD computes it
    }
    AppendGroup(out, 100, "AcDbText");
    if (vertical != 0) {
        AppendGroup(out, 73, std::to_string(vertical));
    }
    return out;
}

// The MTEXT entity of groups [first, last) with the writer's non-breaking spaces ("\\~") as plain ones, which
// readers of the text alone show as they stand and a label's plain space reads the same in CAD; empty when
// it has none.
std::string WithPlainSpaces(const std::vector<Group>& groups, std::size_t first, std::size_t last) {
    bool changed = false;
    std::string out;
    for (std::size_t k = first; k < last; ++k) {
        std::string value(groups[k].Value);
        if (groups[k].Code == 1 || groups[k].Code == 3) {
            std::string spaced;
            for (std::size_t c = 0; c < value.size(); ++c) {
                const bool escape = value[c] == '\\' && c + 1 < value.size();
                if (escape && value[c + 1] == '~') {
                    spaced += ' ';
                    changed = true;
                } else if (escape) {
                    spaced.append(value, c, 2);
                } else {
                    spaced += value[c];
                    continue;
                }
                ++c;
            }
            value = spaced;
        }
        AppendGroup(out, groups[k].Code, value);
    }
    return changed ? out : std::string();
}

// The drawing with each MTEXT entity of its ENTITIES section that plain text can hold written as a TEXT
// entity, as CAD programs and R12 readers take labels; the rest stays as it is, byte for byte.
std::string WithTextLabels(const std::string& dxf) {
    std::string owner; // the handle of the model space's block record, which owns the drawn entities
    std::vector<std::pair<std::string, std::string>> widths; // of text styles whose width factor is not 1
    std::string_view section;
    std::string out;
    std::size_t copied = 0; // the bytes of dxf that are in out
    std::size_t at = 0;
    for (std::vector<Group> record; NextRecord(dxf, at, record);) {
        const std::string_view type = record.front().Code == 0 ? record.front().Value : std::string_view();
        if (type == "SECTION" && record.size() > 1 && record[1].Code == 2) {
            section = record[1].Value;
        } else if (section == "TABLES" && (type == "BLOCK_RECORD" || type == "STYLE")) {
            std::string handle;
            std::string name;
            std::string width;
            for (const Group& group : record) {
                std::string& value = group.Code == 5 ? handle : group.Code == 2 ? name : width;
                if (group.Code == 5 || group.Code == 2 || group.Code == 41) {
                    value = group.Value;
                }
            }
            if (type == "BLOCK_RECORD" && name == "*Model_Space") {
                owner = handle;
            } else if (type == "STYLE" && !name.empty() && !width.empty() && std::atof(width.c_str()) != 1) {
                widths.emplace_back(name, width);
            }
        } else if (section == "ENTITIES" && type == "MTEXT") {
            std::string text = TextEntity(record, 0, record.size(), owner, widths);
            if (text.empty()) {
                text = WithPlainSpaces(record, 0, record.size());
            }
            if (!text.empty()) {
                out.append(dxf, copied, record.front().Begin - copied);
                out += text;
                copied = record.back().End;
            }
        }
    }
    if (copied == 0 || at != dxf.size()) {
        return dxf; // nothing to change, or not a file of groups: as it is
    }
    out.append(dxf, copied, std::string::npos);
    return out;
}

} // namespace

std::string WriteMetreDxfHeader(const std::string& path) {
    const char* found = CPLFindFile("gdal", "header.dxf");
    if (found == nullptr) {
        return "GDAL's DXF header template (header.dxf) is not installed";
    }
    bool ok = false;
    std::string header = ReadAll(found, ok);
    if (!ok || !SetHeaderValue(header, "$INSUNITS", "     6") ||
        !SetHeaderValue(header, "$MEASUREMENT", "     1")) {
        return std::string("GDAL's DXF header template ") + found + " lacks $INSUNITS or $MEASUREMENT";
    }
    return WriteAll(path, header);
}

std::string DxfCodePageOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string head(1 << 16, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    const std::size_t at = head.find("$DWGCODEPAGE");
    if (at == std::string::npos) {
        return {};
    }
    // The variable's line, then its group code (3) and the value, each line perhaps ended by "\r\n".
    std::istringstream lines(head.substr(at));
    std::string variable;
    std::string code;
    std::string value;
    std::getline(lines, variable);
    std::getline(lines, code);
    std::getline(lines, value);
    const auto trim = [](std::string& text) {
        while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) {
            text.pop_back();
        }
        text.erase(0, text.find_first_not_of(' '));
    };
    trim(variable);
    trim(code);
    trim(value);
    if (variable != "$DWGCODEPAGE" || code != "3" || value.size() < 6 || value.size() > 12) {
        return {};
    }
    std::string name;
    for (const char c : value) {
        name += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    if (name.compare(0, 5, "ANSI_") != 0 || name.find_first_not_of("0123456789", 5) != std::string::npos) {
        return {};
    }
    return name;
}

std::string RewriteDxfForCad(const std::string& path, const std::string& inputCodePage,
                             std::string& codePage) {
    bool ok = false;
    // The writer's own \U+XXXX escapes (of MTEXT) become characters first, so that they are written in the
    // code page too, where it has them.
    std::string text = WithTextLabels(DecodeDxfUnicode(ReadAll(path, ok)));
    if (!ok) {
        return std::strerror(errno);
    }
    bool greek = false;
    for (std::size_t k = 0; k < text.size() && !greek; ++k) {
        std::size_t length = 0;
        if (static_cast<unsigned char>(text[k]) >= 0x80) {
            const std::uint32_t point = DecodeUtf8(text, k, length);
            greek = length != 0 && point >= 0x370 && point <= 0x3FF;
        }
    }
    static const CodePage Greek("CP1253");
    static const CodePage Western("CP1252");
    const CodePage input(inputCodePage.empty() ? nullptr : ("CP" + inputCodePage.substr(5)).c_str());
    const bool keep = !inputCodePage.empty() && input.Holds(text);
    codePage = keep ? inputCodePage : greek ? "ANSI_1253" : "ANSI_1252";
    const CodePage& table = keep ? input : greek ? Greek : Western;
    std::string out;
    out.reserve(text.size());
    for (std::size_t k = 0; k < text.size();) {
        const auto lead = static_cast<unsigned char>(text[k]);
        std::size_t length = 0;
        const std::uint32_t point = lead >= 0x80 ? DecodeUtf8(text, k, length) : 0;
        if (lead < 0x80 || length == 0) {
            out += text[k++];
            continue;
        }
        k += length;
        if (const int byte = table.ByteOf(point); byte >= 0) {
            out += static_cast<char>(byte);
        } else {
            char escape[16];
            std::snprintf(escape, sizeof escape, "\\U+%04X", point <= 0xFFFF ? point : 0xFFFDu);
            out += escape;
        }
    }
    SetHeaderValue(out, "$DWGCODEPAGE", codePage);
    return WriteAll(path, out);
}

std::string DecodeDxfUnicode(const std::string& text) {
    if (text.find("\\U+") == std::string::npos) {
        return text;
    }
    std::string out;
    for (std::size_t k = 0; k < text.size();) {
        if (text.compare(k, 3, "\\U+") == 0 && k + 7 <= text.size()) {
            std::uint32_t point = 0;
            bool hex = true;
            for (std::size_t d = k + 3; d < k + 7 && hex; ++d) {
                const char c = text[d];
                const int digit = c >= '0' && c <= '9'   ? c - '0'
                                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                         : -1;
                hex = digit >= 0;
                point = point * 16 + static_cast<std::uint32_t>(digit < 0 ? 0 : digit);
            }
            if (hex && point != 0) {
                AppendUtf8(out, point);
                k += 7;
                continue;
            }
        }
        out += text[k++];
    }
    return out;
}

} // namespace hte::gis
