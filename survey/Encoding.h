// The character encoding of input text: recognising it, checking UTF-8, and decoding the Greek code pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace hte::survey {

enum class Encoding : std::uint8_t { Utf8, Cp1253, Iso8859_7 };

// "utf-8", "cp1253", "iso-8859-7" (either case; also "utf8", "windows-1253", "iso8859-7"); nothing for
// another.
std::optional<Encoding> ParseEncoding(std::string_view name);
// The name as the option takes it: "utf-8", "cp1253", "iso-8859-7".
std::string_view EncodingName(Encoding encoding);

// Where the text is not valid UTF-8 (RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF):
// the offset of the first byte of the first bad sequence, or nothing when the whole text is valid.
std::optional<std::size_t> FirstInvalidUtf8(std::string_view text);
// Where the text holds a byte that is not part of valid UTF-8, or a NUL: the offset of the first, or nothing.
// (An ASCII text without NUL, nearly every line of a file, is passed over a word at a time.)
std::optional<std::size_t> FirstUnsafeByte(std::string_view text);
// What a reader says of the first byte of a line that is not UTF-8, or a NUL, under the default encoding:
// "the byte at column 4 is not UTF-8 (such bytes are written as U+FFFD); for a file in the Windows Greek
// code page try --encoding cp1253, for ISO 8859-7 --encoding iso-8859-7" (column from 1).
std::string UnsafeByteReason(std::size_t column, bool nul);

// The length of the well-formed UTF-8 sequence at text[pos] (pos < text.size()), or 0 when none starts there.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos);

// The 3-byte UTF-8 byte-order mark, which spreadsheets put at the start of a CSV file.
inline constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
// Removes a UTF-8 byte-order mark from the front of the text; true when there was one.
bool StripUtf8Bom(std::string_view& text);

// Text in an encoding that this program does not read line by line: its line ends are not single bytes.
enum class WideForm : std::uint8_t { None, Utf16Le, Utf16Be, Utf32Le, Utf32Be };
// From the first bytes of an input: a byte-order mark of UTF-16 or UTF-32, or without one the NUL pattern of
// ASCII text in those forms (every second byte, or three bytes in four, NUL). None for anything else, UTF-8
// with or without its byte-order mark included.
WideForm DetectWideForm(std::string_view head);
// "UTF-16LE" and so on; empty for None.
std::string_view WideFormName(WideForm form);
// The report for an input in a wide form: "the input is UTF-16LE text, which is not read; save it as UTF-8,
// or convert it with iconv -f UTF-16LE -t UTF-8"; empty for None.
std::string WideFormProblem(WideForm form);

// Decodes lines of text to UTF-8. For UTF-8 input nothing is converted: the text is checked. The Greek code
// pages are converted by the C library's iconv.
class Decoder {
public:
    // Nothing, with the reason in error, when the C library cannot convert from the encoding.
    static std::unique_ptr<Decoder> Create(Encoding encoding, std::string& error);
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // The text as UTF-8 in out; false, with the reason in error ("byte 0xE1 at column 4 is not UTF-8; try
    // --encoding cp1253"), when some byte does not belong to the encoding. out then holds the text with
    // U+FFFD in place of each such byte, so that what can be read of the line stays readable.
    bool Decode(std::string_view text, std::string& out, std::string& error);

    Encoding Source() const { return encoding_; }

private:
    Decoder(Encoding encoding, void* handle) : encoding_(encoding), handle_(handle) {}
    Encoding encoding_;
    void* handle_; // the iconv_t, or null for UTF-8
};

} // namespace hte::survey
