/*
 * Recognises the encoding of input text, checks UTF-8 and converts the Greek code pages to UTF-8.
 * Utf8SequenceLength is the one judge of what is well formed: both searches for a bad byte rest on
 * it, and through them the UTF-8 path of Decoder. For a code page, Decoder::Create opens an iconv
 * converter that the object owns, uses again for each line and closes at its end. Text in UTF-16
 * or UTF-32 is only detected and reported, not converted.
 */
#include "survey/Encoding.h"

#include "survey/AsciiCase.h"
#include "survey/Csv.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iconv.h>

namespace hte::survey {

namespace {

constexpr std::string_view Replacement = "\xEF\xBF\xBD"; // U+FFFD

// The offset must lie inside the text. Columns count bytes from 1, not characters. The longest
// result, with a 20-digit column, is 40 characters and fits the buffer.
std::string ByteAt(std::string_view text, std::size_t offset) {
    std::array<char, 48> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "byte 0x%02X at column %zu",
                  static_cast<unsigned>(static_cast<unsigned char>(text[offset])), offset + 1);
    return buffer.data();
}

// These are the names passed to iconv_open; EncodingName gives the spelling of the command-line
// option. A new encoding needs a case in both and a name in ParseEncoding.
const char* IconvName(Encoding encoding) {
    switch (encoding) {
    case Encoding::Utf8:
        return "UTF-8";
    case Encoding::Cp1253:
        return "CP1253";
    case Encoding::Iso8859_7:
        return "ISO-8859-7";
    }
    return "UTF-8";
}

} // namespace

std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos) {
    const auto b0 = static_cast<unsigned char>(text[pos]);
    // Tests the byte k places after the lead byte. A sequence cut off by the end of the text fails
    // here, before anything past the end is read. The narrower bounds are needed only for the
    // second byte after certain lead bytes.
    auto cont = [&](std::size_t k, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
        if (pos + k >= text.size()) {
            return false;
        }
        const auto b = static_cast<unsigned char>(text[pos + k]);
        return b >= lo && b <= hi;
    };
    if (b0 < 0x80) {
        return 1;
    }
    // C0 and C1 could only start overlong forms of ASCII, and 80 to BF are continuation bytes.
    // They match no range here and end at the final return of 0, as do F5 to FF.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        return cont(1) ? 2 : 0;
    }
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        // E0 needs A0..BF next (no overlong form), ED needs 80..9F (no surrogate).
        return cont(1, b0 == 0xE0 ? 0xA0 : 0x80, b0 == 0xED ? 0x9F : 0xBF) && cont(2) ? 3 : 0;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        // F0 needs 90..BF next (no overlong form), F4 needs 80..8F (nothing above U+10FFFF).
        return cont(1, b0 == 0xF0 ? 0x90 : 0x80, b0 == 0xF4 ? 0x8F : 0xBF) && cont(2) && cont(3) ? 4 : 0;
    }
    return 0;
}

std::string UnsafeByteReason(std::size_t column, bool nul) {
    const std::string where = "the byte at column " + std::to_string(column);
    // NUL is valid UTF-8, so this reason leaves out the advice to try another encoding.
    if (nul) {
        return where + " is NUL (such bytes are written as U+FFFD)";
    }
    return where +
           " is not UTF-8 (such bytes are written as U+FFFD); for a file in the Windows Greek code page "
           "try --encoding cp1253, for ISO 8859-7 --encoding iso-8859-7";
}

std::optional<Encoding> ParseEncoding(std::string_view name) {
    if (SameIgnoringAsciiCase(name, "utf-8") || SameIgnoringAsciiCase(name, "utf8")) {
        return Encoding::Utf8;
    }
    if (SameIgnoringAsciiCase(name, "cp1253") || SameIgnoringAsciiCase(name, "windows-1253")) {
        return Encoding::Cp1253;
    }
    if (SameIgnoringAsciiCase(name, "iso-8859-7") || SameIgnoringAsciiCase(name, "iso8859-7")) {
        return Encoding::Iso8859_7;
    }
    return std::nullopt;
}

std::string_view EncodingName(Encoding encoding) {
    switch (encoding) {
    case Encoding::Utf8:
        return "utf-8";
    case Encoding::Cp1253:
        return "cp1253";
    case Encoding::Iso8859_7:
        return "iso-8859-7";
    }
    return "utf-8";
}

std::optional<std::size_t> FirstUnsafeByte(std::string_view text) {
    // Eight bytes at a time: any byte with its high bit set, or zero, needs the full test.
    constexpr std::uint64_t Ones = 0x0101010101010101U;
    constexpr std::uint64_t Highs = 0x8080808080808080U;
    std::size_t pos = 0;
    for (; pos + 8 <= text.size(); pos += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + pos, sizeof word);
        // The subtraction sets the high bit of a zero byte, and the word itself shows bytes from
        // 0x80 up. A borrow can also mark a 0x01 next to a zero byte, which does no harm: only
        // whether any mark exists matters, and so byte order does not matter either.
        if (((word | ((word - Ones) & ~word)) & Highs) != 0) {
            break;
        }
    }
    // Takes over at the first word that needs the full test, or at the last bytes too few for a
    // word. Everything before pos is ASCII, so pos is at the start of a character. The word loop
    // is not entered again.
    while (pos < text.size()) {
        const std::size_t length = Utf8SequenceLength(text, pos);
        if (length == 0 || text[pos] == '\0') {
            return pos;
        }
        pos += length;
    }
    return std::nullopt;
}

// Unlike FirstUnsafeByte, this lets a NUL pass, since a NUL is a well-formed sequence of length 1.
std::optional<std::size_t> FirstInvalidUtf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = Utf8SequenceLength(text, pos);
        if (length == 0) {
            return pos;
        }
        pos += length;
    }
    return std::nullopt;
}

// Only the caller's view is moved forward; the bytes stay as they are. Offsets found afterwards
// count from after the mark.
bool StripUtf8Bom(std::string_view& text) {
    if (text.starts_with(Utf8Bom)) {
        text.remove_prefix(Utf8Bom.size());
        return true;
    }
    return false;
}

WideForm DetectWideForm(std::string_view head) {
    auto starts = [&](std::string_view bytes) { return head.starts_with(bytes); };
    using namespace std::string_view_literals;
    // UTF-32LE's mark begins with UTF-16LE's, so it is tested first.
    if (starts("\xFF\xFE\x00\x00"sv)) {
        return WideForm::Utf32Le;
    }
    // The sv suffix is needed: without it the literal would be measured up to its first NUL,
    // giving an empty mark that every input starts with.
    if (starts("\x00\x00\xFE\xFF"sv)) {
        return WideForm::Utf32Be;
    }
    if (starts("\xFF\xFE"sv)) {
        return WideForm::Utf16Le;
    }
    if (starts("\xFE\xFF"sv)) {
        return WideForm::Utf16Be;
    }
    // No mark: ASCII characters leave NUL bytes in fixed places. Judge by the first four bytes, which are
    // enough for any text that begins with an ASCII character.
    if (head.size() < 4) {
        return WideForm::None;
    }
    // The letters AB are 41 00 42 00 in UTF-16LE and 00 41 00 42 in UTF-16BE; A alone is 41 00 00
    // 00 in UTF-32LE and 00 00 00 41 in UTF-32BE.
    const std::array<bool, 4> nul{head[0] == '\0', head[1] == '\0', head[2] == '\0', head[3] == '\0'};
    if (!nul[0] && nul[1] && nul[2] && nul[3]) {
        return WideForm::Utf32Le;
    }
    if (nul[0] && nul[1] && nul[2] && !nul[3]) {
        return WideForm::Utf32Be;
    }
    if (!nul[0] && nul[1] && !nul[2] && nul[3]) {
        return WideForm::Utf16Le;
    }
    if (nul[0] && !nul[1] && nul[2] && !nul[3]) {
        return WideForm::Utf16Be;
    }
    return WideForm::None;
}

std::string_view WideFormName(WideForm form) {
    switch (form) {
    case WideForm::None:
        return "";
    case WideForm::Utf16Le:
        return "UTF-16LE";
    case WideForm::Utf16Be:
        return "UTF-16BE";
    case WideForm::Utf32Le:
        return "UTF-32LE";
    case WideForm::Utf32Be:
        return "UTF-32BE";
    }
    return "";
}

std::string WideFormProblem(WideForm form) {
    if (form == WideForm::None) {
        return {};
    }
    const std::string name(WideFormName(form));
    return "the input is " + name +
           " text, which is not read; save it as UTF-8, or convert it with iconv -f " + name + " -t UTF-8";
}

std::unique_ptr<Decoder> Decoder::Create(Encoding encoding, std::string& error) {
    // A null handle is what later tells Decode and the destructor that there is no converter. The
    // constructor is private, so std::make_unique could not be used here.
    if (encoding == Encoding::Utf8) {
        return std::unique_ptr<Decoder>(new Decoder(encoding, nullptr));
    }
    iconv_t handle = iconv_open("UTF-8", IconvName(encoding));
    // (iconv_t)-1 is how iconv_open reports a failure.
    if (handle == reinterpret_cast<iconv_t>(-1)) { // NOLINT(performance-no-int-to-ptr)
        error = "the C library cannot convert from " + std::string(EncodingName(encoding));
        return nullptr;
    }
    return std::unique_ptr<Decoder>(new Decoder(encoding, handle));
}

Decoder::~Decoder() {
    if (handle_ != nullptr) {
        iconv_close(static_cast<iconv_t>(handle_));
    }
}

// Sets error only when it returns false. The converter holds state that each call resets and
// changes, so two threads must not decode with one Decoder at the same time.
bool Decoder::Decode(std::string_view text, std::string& out, std::string& error) {
    if (handle_ == nullptr) {
        // A line whose only oddity is a NUL passes this check and is copied unchanged.
        if (const std::optional<std::size_t> bad = FirstInvalidUtf8(text)) {
            error = ByteAt(text, *bad) + " is not UTF-8; try --encoding cp1253";
            out = SafeText(text);
            return false;
        }
        out.assign(text);
        return true;
    }
    const auto cd = static_cast<iconv_t>(handle_);
    iconv(cd, nullptr, nullptr, nullptr, nullptr); // back to the initial state
    // A character of a Greek code page takes at most 3 bytes in UTF-8 (the euro sign, U+20AC, and U+FFFD).
    out.resize(text.size() * 3);
    // iconv's input is not const in its signature, but it only reads it.
    char* in = const_cast<char*>(text.data()); // NOLINT(cppcoreguidelines-pro-type-const-cast)
    std::size_t inLeft = text.size();
    char* dest = out.data();
    std::size_t outLeft = out.size();
    bool ok = true;
    // iconv moves in and dest forward and lowers both counts as it converts. On EILSEQ it stops
    // with in at the offending byte, which gives the offset for the message; any other result than
    // -1 ends the loop.
    while (iconv(cd, &in, &inLeft, &dest, &outLeft) == static_cast<std::size_t>(-1)) {
        const auto offset = static_cast<std::size_t>(in - text.data());
        // Only the first failure is reported, though the loop may go on to replace further bytes.
        if (ok) {
            error =
                errno == EILSEQ
                    ? ByteAt(text, offset) + " is not a character of " + std::string(EncodingName(encoding_))
                    : "the text cannot be converted from " + std::string(EncodingName(encoding_));
            ok = false;
        }
        // Only an undefined byte can be skipped. On another failure the rest of the line is left
        // out, and out keeps what was converted so far.
        if (errno != EILSEQ || inLeft == 0 || outLeft < Replacement.size()) {
            break;
        }
        // The byte the code page leaves undefined becomes U+FFFD, and the rest of the line is converted.
        std::memcpy(dest, Replacement.data(), Replacement.size());
        dest += Replacement.size();
        outLeft -= Replacement.size();
        // iconv does not pass the bad byte itself; without this step the next call would stop at
        // the same place again.
        ++in;
        --inLeft;
    }
    // Cuts off the unused end. For A, an undefined byte and B, 9 bytes were reserved and 1 + 3 + 1
    // written, so outLeft is 4 and 5 bytes remain.
    out.resize(out.size() - outLeft);
    return ok;
}

} // namespace hte::survey
