// A worked example as a small document model, rendered either as Markdown or as one self-contained
// XHTML-compatible page. The texts are written once, with a small inline markup (`code`, **strong**, *em*,
// [text](target), and section references such as [6.2]); both renderers read the same blocks, so the two
// formats cannot say different things.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hte::explain {

struct Span {
    enum class Kind : unsigned char { Text, Code, Strong, Em, Link, Ref };
    Kind K = Kind::Text;
    std::string Text;
    std::string Target; // Link only
};
using Inline = std::vector<Span>;

// Our own texts in the inline markup above. An opening mark without its closing mark is plain text.
Inline Markup(std::string_view text);
// A text that is shown exactly as it is, in code type (a typed value, a field's text).
Inline Verbatim(std::string_view text);
Inline operator+(Inline a, const Inline& b);

struct Block {
    enum class Kind : unsigned char { Heading, Paragraph, Quote, Note, Code, Table };
    Kind K = Kind::Paragraph;
    int Level = 1;                         // Heading
    std::vector<Inline> Lines;             // Heading (one), Paragraph, Quote, Note: one per line
    std::string CodeLanguage;              // Code
    std::vector<std::string> CodeLines;    // Code
    std::vector<Inline> Head;              // Table
    std::vector<std::vector<Inline>> Rows; // Table
};

class Document {
public:
    void Heading(int level, const Inline& text);
    void Paragraph(std::vector<Inline> lines);
    void Quote(std::vector<Inline> lines);
    // Why a conversion stopped: a quotation in Markdown, a marked box in HTML.
    void Note(std::vector<Inline> lines);
    void Code(std::string language, std::vector<std::string> lines);
    // Starts a table; Row adds to the last one.
    void Table(std::vector<Inline> head);
    void Row(std::vector<Inline> cells);

    const std::vector<Block>& Blocks() const { return blocks_; }

private:
    void Lines(Block::Kind kind, std::vector<Inline> lines);

    std::vector<Block> blocks_;
};

// Blocks separated by one empty line, every line ending in a newline.
std::string RenderMarkdown(const Document& doc);

struct HtmlPage {
    std::string Language = "en"; // the page's lang attribute
    std::string Title;
    // The address of a section reference such as "6.2"; empty leaves it as plain text.
    std::function<std::string(std::string_view section)> SectionHref;
};
// One page with its style sheet inside, XHTML-compatible (every element closed, every attribute quoted,
// text escaped), so that it prints and parses as XML.
std::string RenderHtml(const Document& doc, const HtmlPage& page);

// Text with &, <, > and " written as HTML entities, for a page or an attribute value.
std::string EscapeHtml(std::string_view text);

} // namespace hte::explain
