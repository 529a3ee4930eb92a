/*
 * Builds a list of blocks from small inline spans and writes that list out as Markdown or as an
 * HTML page. Marked-up text is first parsed into spans, the Document methods append blocks in call
 * order, and each renderer then walks the finished list once without changing it. Block order is
 * therefore output order, and the only call that depends on an earlier one is adding a table row,
 * which looks at the last block. The renderers switch on block and span kinds without a default
 * case, so a new kind needs a case in both or its content is silently left out.
 */
#include "explain/Document.h"

#include <utility>

namespace hte::explain {

namespace {

// Appends the pieces one by one (GCC 12 warns, wrongly, about chains of std::string operator+ here).
void Cat(std::string& out, std::initializer_list<std::string_view> pieces) {
    // The pieces are views, so a temporary string built inside the braces is fine: it lives until
    // the whole call has ended. No piece may point into out itself, because an append can move its
    // buffer and leave the later views dangling.
    for (const std::string_view p : pieces) {
        out.append(p);
    }
}

// Decides whether a bracketed label becomes a section reference or stays text. "6.2" has one dot
// and passes, "6.2.1" has two and fails, and "6." or an empty label fails at the first test, which
// also makes front() and back() valid to call.
bool IsSectionNumber(std::string_view s) {
    // "6.2", "7": digits, at most one dot between digits.
    if (s.empty() || s.front() == '.' || s.back() == '.') {
        return false;
    }
    int dots = 0;
    for (const char c : s) {
        if (c == '.') {
            ++dots;
        } else if (c < '0' || c > '9') {
            return false;
        }
    }
    return dots <= 1;
}

// Keeps neighbouring plain text in one span by extending the last span when it is already text.
// Empty text adds nothing, so no empty text span arises here.
void AppendText(Inline& out, std::string_view text) {
    if (text.empty()) {
        return;
    }
    if (!out.empty() && out.back().K == Span::Kind::Text) {
        out.back().Text.append(text);
    } else {
        out.push_back({Span::Kind::Text, std::string(text), {}});
    }
}

// Control characters of a typed text become spaces, so that one value stays on one line.
std::string OneLine(std::string_view text) {
    std::string s(text);
    for (char& c : s) {
        // The cast matters where char is signed: bytes of UTF-8 text from 0x80 up would be
        // negative, compare below 0x20, and turn Greek letters into spaces.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            c = ' ';
        }
    }
    return s;
}

} // namespace

// Scans from left to right and tries to close a mark as soon as it sees one open. The content of a
// mark is copied as it stands and not scanned again, so marks do not nest: a code mark inside a
// strong one keeps its backticks as characters. When no closing mark is found, control falls
// through to the plain text step at the end of the loop.
Inline Markup(std::string_view text) {
    Inline out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == '`') {
            const std::size_t end = text.find('`', pos + 1);
            if (end != std::string_view::npos) {
                out.push_back({Span::Kind::Code, std::string(text.substr(pos + 1, end - pos - 1)), {}});
                pos = end + 1;
                continue;
            }
        } else if (c == '*' && text.substr(pos, 2) == "**") {
            const std::size_t end = text.find("**", pos + 2);
            if (end != std::string_view::npos) {
                out.push_back({Span::Kind::Strong, std::string(text.substr(pos + 2, end - pos - 2)), {}});
                pos = end + 2;
                continue;
            }
        } else if (c == '*') {
            const std::size_t end = text.find('*', pos + 1);
            if (end != std::string_view::npos && end > pos + 1) {
                out.push_back({Span::Kind::Em, std::string(text.substr(pos + 1, end - pos - 1)), {}});
                pos = end + 1;
                continue;
            }
        } else if (c == '[') {
            const std::size_t close = text.find(']', pos + 1);
            if (close != std::string_view::npos) {
                const std::string_view label = text.substr(pos + 1, close - pos - 1);
                // A parenthesis directly after the bracket decides for a link, even when the label
                // is a number: "[6.2](x)" is a link and not a reference. If the closing
                // parenthesis is missing, the reference branch is not tried and the bracket stays
                // text.
                if (close + 1 < text.size() && text[close + 1] == '(') {
                    const std::size_t end = text.find(')', close + 2);
                    if (end != std::string_view::npos) {
                        out.push_back({Span::Kind::Link, std::string(label),
                                       std::string(text.substr(close + 2, end - close - 2))});
                        pos = end + 1;
                        continue;
                    }
                } else if (IsSectionNumber(label)) {
                    out.push_back({Span::Kind::Ref, std::string(label), {}});
                    pos = close + 1;
                    continue;
                }
            }
        }
        // Plain text up to the next character that may open a mark.
        std::size_t next = text.find_first_of("`*[", pos + 1);
        if (next == std::string_view::npos) {
            next = text.size();
        }
        // The search for the next mark began one character further on, so at least one character
        // is consumed and the loop must end. In "a * b" the first run is "a "; the star finds no
        // partner, so "* b" is the second run, and AppendText joins both into one span.
        AppendText(out, text.substr(pos, next - pos));
        pos = next;
    }
    return out;
}

// Skips Markup altogether, so stars, brackets or backticks in a typed value stay ordinary
// characters.
Inline Verbatim(std::string_view text) {
    return {{Span::Kind::Code, OneLine(text), {}}};
}

// The left side is taken by value and extended. Text from the right goes through AppendText, so
// two text spans that meet at the seam become one, just as if Markup had read them together.
Inline operator+(Inline a, const Inline& b) {
    for (const Span& s : b) {
        if (s.K == Span::Kind::Text) {
            AppendText(a, s.Text);
        } else {
            a.push_back(s);
        }
    }
    return a;
}

void Document::Heading(int level, const Inline& text) {
    Block b;
    b.K = Block::Kind::Heading;
    b.Level = level;
    // A heading holds exactly one line; both renderers call front() on it without a test for
    // empty.
    b.Lines = {text};
    blocks_.push_back(std::move(b));
}

// Shared by the three kinds that differ only in how they are rendered, not in what they store.
void Document::Lines(Block::Kind kind, std::vector<Inline> lines) {
    Block b;
    b.K = kind;
    b.Lines = std::move(lines);
    blocks_.push_back(std::move(b));
}

void Document::Paragraph(std::vector<Inline> lines) {
    Lines(Block::Kind::Paragraph, std::move(lines));
}

void Document::Quote(std::vector<Inline> lines) {
    Lines(Block::Kind::Quote, std::move(lines));
}

void Document::Note(std::vector<Inline> lines) {
    Lines(Block::Kind::Note, std::move(lines));
}

void Document::Code(std::string language, std::vector<std::string> lines) {
    Block b;
    b.K = Block::Kind::Code;
    b.CodeLanguage = std::move(language);
    b.CodeLines = std::move(lines);
    blocks_.push_back(std::move(b));
}

void Document::Table(std::vector<Inline> head) {
    Block b;
    b.K = Block::Kind::Table;
    b.Head = std::move(head);
    blocks_.push_back(std::move(b));
}

void Document::Row(std::vector<Inline> cells) {
    // A row that follows anything but a table, or comes first in the document, opens a new table
    // with an empty head, so back() is valid below. A paragraph between two rows therefore splits
    // them into two tables.
    if (blocks_.empty() || blocks_.back().K != Block::Kind::Table) {
        Table({});
    }
    blocks_.back().Rows.push_back(std::move(cells));
}

// ---- Markdown --------------------------------------------------------------------------------------------

namespace {

std::string MarkdownCode(const std::string& text, bool inTable) {
    std::string body;
    for (const char c : text) {
        // Markdown tables split cells at a bar even inside code, so there it is written with a
        // backslash. Outside a table the backslash would be shown, so the bar stays bare.
        if (c == '|' && inTable) {
            body += "\\|";
        } else {
            body += c;
        }
    }
    // A backtick inside the text would end a code span fenced by one, so such text gets two on
    // each side: a`b becomes `` a`b ``. Markdown drops the one space next to each fence, which
    // keeps a backtick at either end of the text apart from the fence.
    if (body.find('`') == std::string::npos) {
        std::string code;
        Cat(code, {"`", body, "`"});
        return code;
    }
    std::string code;
    Cat(code, {"`` ", body, " ``"});
    return code;
}

// Writes back the same marks that Markup reads. A section reference stays a bracketed number here,
// since only the HTML side looks up an address for it.
std::string MarkdownInline(const Inline& spans, bool inTable) {
    std::string out;
    for (const Span& s : spans) {
        switch (s.K) {
        case Span::Kind::Text:
            out += s.Text;
            break;
        case Span::Kind::Code:
            out += MarkdownCode(s.Text, inTable);
            break;
        case Span::Kind::Strong:
            Cat(out, {"**", s.Text, "**"});
            break;
        case Span::Kind::Em:
            Cat(out, {"*", s.Text, "*"});
            break;
        case Span::Kind::Link:
            Cat(out, {"[", s.Text, "](", s.Target, ")"});
            break;
        case Span::Kind::Ref:
            Cat(out, {"[", s.Text, "]"});
            break;
        }
    }
    return out;
}

// An empty heading cell is written "| |", an empty body cell "|  |".
std::string MarkdownRow(const std::vector<Inline>& cells, bool head) {
    std::string line = "|";
    for (const Inline& cell : cells) {
        if (head && cell.empty()) {
            line += " |";
            continue;
        }
        Cat(line, {" ", MarkdownInline(cell, true), " |"});
    }
    return line + "\n";
}

} // namespace

std::string RenderMarkdown(const Document& doc) {
    std::string out;
    bool first = true;
    for (const Block& b : doc.Blocks()) {
        // The empty line goes before each block except the first, so the output neither starts nor
        // ends with one.
        if (!first) {
            out += '\n';
        }
        first = false;
        switch (b.K) {
        case Block::Kind::Heading:
            Cat(out, {std::string(static_cast<std::size_t>(b.Level), '#'), " ",
                      MarkdownInline(b.Lines.front(), false), "\n"});
            break;
        case Block::Kind::Paragraph:
            for (const Inline& line : b.Lines) {
                out += MarkdownInline(line, false);
                out += "\n";
            }
            break;
        case Block::Kind::Quote:
        case Block::Kind::Note:
            // Each line carries its own quote sign, which keeps the whole block in one quotation.
            for (const Inline& line : b.Lines) {
                out += "> ";
                out += MarkdownInline(line, false);
                out += "\n";
            }
            break;
        case Block::Kind::Code:
            out += "```";
            out += b.CodeLanguage;
            out += "\n";
            for (const std::string& line : b.CodeLines) {
                out += line;
                out += "\n";
            }
            out += "```\n";
            break;
        case Block::Kind::Table:
            out += MarkdownRow(b.Head, true);
            out += "|";
            // The rule under the head has one part for each head cell, as Markdown requires for a
            // table: three cells give "|---|---|---|".
            for (std::size_t k = 0; k < b.Head.size(); ++k) {
                out += "---|";
            }
            out += "\n";
            for (const std::vector<Inline>& row : b.Rows) {
                out += MarkdownRow(row, false);
            }
            break;
        }
    }
    return out;
}

// ---- HTML ------------------------------------------------------------------------------------------------

std::string EscapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // One pass over the input, so the ampersand of an entity just written is not escaped again:
    // "a<b" becomes "a&lt;b". The apostrophe is left alone, so attribute values built from this
    // must stand in double quotes.
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

namespace {

std::string HtmlInline(const Inline& spans, const HtmlPage& page) {
    std::string out;
    for (const Span& s : spans) {
        switch (s.K) {
        case Span::Kind::Text:
            out += EscapeHtml(s.Text);
            break;
        case Span::Kind::Code:
            Cat(out, {"<code>", EscapeHtml(s.Text), "</code>"});
            break;
        case Span::Kind::Strong:
            Cat(out, {"<strong>", EscapeHtml(s.Text), "</strong>"});
            break;
        case Span::Kind::Em:
            Cat(out, {"<em>", EscapeHtml(s.Text), "</em>"});
            break;
        case Span::Kind::Link:
            out += "<a href=\"";
            out += EscapeHtml(s.Target);
            out += "\">";
            out += EscapeHtml(s.Text);
            out += "</a>";
            break;
        case Span::Kind::Ref: {
            // Calling an empty std::function throws, so it is tested first. A missing function and
            // an empty address both lead to the bracketed number without a link. With the function
            // set in Explain.cpp, "6.2" gives an address ending in "#s6-2".
            const std::string href = page.SectionHref ? page.SectionHref(s.Text) : std::string();
            if (href.empty()) {
                out += "[";
                out += EscapeHtml(s.Text);
                out += "]";
            } else {
                out += "<a class=\"ref\" href=\"";
                out += EscapeHtml(href);
                out += "\">[";
                out += EscapeHtml(s.Text);
                out += "]</a>";
            }
            break;
        }
        }
    }
    return out;
}

// Puts a line break between lines and none after the last. In a paragraph HTML treats it as a
// space, so the lines flow together.
std::string HtmlLines(const std::vector<Inline>& lines, const HtmlPage& page) {
    std::string out;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        out += (k == 0 ? "" : "\n");
        out += HtmlInline(lines[k], page);
    }
    return out;
}

// Goes into the page unescaped, so it must hold no "<" or "&" if the page is to parse as XML. The
// class names stop and ref are the ones written by RenderHtml and HtmlInline and must change
// together with them.
constexpr std::string_view StyleSheet =
    R"(body { font-family: "DejaVu Sans", sans-serif; font-size: 11pt; margin: 2em auto; max-width: 60em; color: #111; }
h1 { font-size: 1.5em; } h2 { font-size: 1.2em; margin-top: 1.6em; }
table { border-collapse: collapse; margin: 0.8em 0; }
th, td { border: 1px solid #999; padding: 0.15em 0.5em; text-align: left; vertical-align: top; }
th { background: #e8eef4; }
td:last-child { font-family: "DejaVu Sans Mono", monospace; font-size: 0.92em; }
code { font-family: "DejaVu Sans Mono", monospace; }
blockquote { border-left: 4px solid #c90; margin: 1em 0; padding: 0.2em 1em; background: #fff8e6; }
.stop { border-left: 4px solid #b00; padding: 0.2em 1em; background: #fdeeee; }
a.ref { text-decoration: none; }
@media print { body { margin: 0; max-width: none; font-size: 9.5pt; } a { color: inherit; } tr { page-break-inside: avoid; } h2 { page-break-after: avoid; } }
)";

} // namespace

namespace {

// The head row is written even when it has no cells, as in a table that Row opened by itself.
void HtmlTable(std::string& out, const Block& b, const HtmlPage& page) {
    out += "<table>\n<thead><tr>";
    for (const Inline& cell : b.Head) {
        out += "<th>";
        out += HtmlInline(cell, page);
        out += "</th>";
    }
    out += "</tr></thead>\n<tbody>\n";
    for (const std::vector<Inline>& row : b.Rows) {
        out += "<tr>";
        for (const Inline& cell : row) {
            out += "<td>";
            out += HtmlInline(cell, page);
            out += "</td>";
        }
        out += "</tr>\n";
    }
    out += "</tbody>\n</table>\n";
}

} // namespace

std::string RenderHtml(const Document& doc, const HtmlPage& page) {
    // The language is given twice because HTML reads lang while an XML parser reads xml:lang.
    std::string out = "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"" +
                      EscapeHtml(page.Language) + "\" xml:lang=\"" + EscapeHtml(page.Language) +
                      "\">\n<head>\n";
    out += "<meta charset=\"utf-8\"/>\n<title>";
    out += EscapeHtml(page.Title);
    out += "</title>\n<style>\n";
    out += StyleSheet;
    out += "</style>\n</head>\n<body>\n";
    for (const Block& b : doc.Blocks()) {
        switch (b.K) {
        case Block::Kind::Heading: {
            // HTML has only h1 to h6, so the level is held to that range: 0 gives h1 and 9 gives
            // h6. This also keeps it to one digit, which the single character needs. The closing
            // zero is required because the array is appended as a C string.
            const char tag[3] = {
                'h', static_cast<char>('0' + (b.Level < 1 ? 1 : (b.Level > 6 ? 6 : b.Level))), '\0'};
            out += "<";
            out += tag;
            out += ">";
            out += HtmlInline(b.Lines.front(), page);
            out += "</";
            out += tag;
            out += ">\n";
            break;
        }
        case Block::Kind::Paragraph:
            Cat(out, {"<p>", HtmlLines(b.Lines, page), "</p>\n"});
            break;
        case Block::Kind::Quote:
            Cat(out, {"<blockquote><p>", HtmlLines(b.Lines, page), "</p></blockquote>\n"});
            break;
        case Block::Kind::Note:
            Cat(out, {"<div class=\"stop\"><p>", HtmlLines(b.Lines, page), "</p></div>\n"});
            break;
        // Code lines are escaped but not read as inline spans, and pre keeps their line breaks.
        // The language name is used only in the Markdown output.
        case Block::Kind::Code: {
            out += "<pre>";
            for (const std::string& line : b.CodeLines) {
                out += EscapeHtml(line);
                out += "\n";
            }
            out += "</pre>\n";
            break;
        }
        case Block::Kind::Table:
            HtmlTable(out, b, page);
            break;
        }
    }
    out += "</body>\n</html>\n";
    return out;
}

} // namespace hte::explain
