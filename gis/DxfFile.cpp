#include "gis/DxfFile.h"

#include <cpl_conv.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include <iconv.h>

namespace hte::tools {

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
    explicit CodePage(const char* name) {
        iconv_t convert = ::iconv_open("UTF-32LE", name);
        if (convert == reinterpret_cast<iconv_t>(-1)) {
            return;
        }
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

std::string WriteDxfCodePage(const std::string& path, std::string& codePage) {
    bool ok = false;
    // The writer's own \U+XXXX escapes (of MTEXT) become characters first, so that they are written in the
    // code page too, where it has them.
    const std::string read = DecodeDxfUnicode(ReadAll(path, ok));
    // The writer's MTEXT spaces are non-breaking ones ("\\~"), which readers of the text alone show as they
    // stand; a label's plain space reads the same in CAD.
    std::string text;
    text.reserve(read.size());
    for (std::size_t k = 0; k < read.size(); ++k) {
        if (read[k] == '\\' && k + 1 < read.size() && read[k + 1] == '~') {
            text += ' ';
            ++k;
        } else {
            text += read[k];
        }
    }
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
    codePage = greek ? "ANSI_1253" : "ANSI_1252";
    static const CodePage Greek("CP1253");
    static const CodePage Western("CP1252");
    const CodePage& table = greek ? Greek : Western;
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

} // namespace hte::tools
