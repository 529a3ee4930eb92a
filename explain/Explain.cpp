// The set-up of a run of the worked steps: the grid loaded as the window loads it, the forms, and the two
// documents (one point's page, and docs/examples.md).
#include "explain/Explain.h"

#include "base/Finite.h"
#include "engine/Messages.h"
#include "explain/Explainer.h"
#include "grid/ToolGrid.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

namespace hte::explain {

using namespace hte::base;
using namespace hte::engine;

using namespace hte::grid;

namespace {

// The grid of one run, loaded as the window loads it (its open, its header and its checks); Error says why,
// in the window's words, when it is not.
struct Session {
    GridHeader Header;
    std::unique_ptr<RecordReader> Reader;
    std::string Error;

    explicit Session(const GridSource& grid) {
        if (grid.Name.empty()) {
            Error = "the grid file was not accepted";
            return;
        }
        OpenResult opened = grid.Open(grid.Name);
        if (!opened.Reader) {
            Error = engine::Msg::CannotOpenGrid(
                grid.Name, opened.Reason.empty()
                               ? engine::Msg::OpenFailureReason(opened.Failure, opened.SystemError)
                               : opened.Reason);
            return;
        }
        // The 32-byte header, its spacing, node counts and the file's length; origins that are not finite
        // locate no point, and nodes outside the projection's domain stand for no place.
        std::array<std::byte, GridHeaderSize> head{};
        const bool read = opened.Reader->ReadAt(0, head);
        if (read) {
            Header = DecodeHeader(head);
        }
        if (!read || CheckHeader(Header, opened.Reader->Size()) != HeaderCheck::Ok ||
            !AllFinite({Header.OriginNorth, Header.OriginEast}) || !WithinProjection(Header)) {
            Error = engine::Msg::WrongGridData;
            return;
        }
        Reader = std::move(opened.Reader);
    }
};

// A page to print links to the formulas as a page that a browser opens at the section (installed beside
// formulas.md); Markdown links to the Markdown.
std::string FormulasLink(const std::string& docDir, Lang lang, Format format) {
    std::string dir = docDir;
    if (!dir.empty() && dir.back() != '/') {
        dir += '/';
    }
    return dir + (lang == Lang::El && !docDir.empty() ? "el/" : "") +
           (format == Format::Html ? "formulas.html" : "formulas.md");
}

std::string RenderPage(const Explainer& ex, Format format, Lang lang, const std::string& link) {
    if (format == Format::Md) {
        return RenderMarkdown(ex.Doc());
    }
    HtmlPage page;
    page.Language = lang == Lang::El ? "el" : "en";
    page.Title = Tr(lang, "Worked steps for one point", "Βήματα υπολογισμού για ένα σημείο");
    page.SectionHref = [link](std::string_view section) {
        std::string id = "s";
        for (const char c : section) {
            id += c == '.' ? '-' : c;
        }
        return link + "#" + id;
    };
    return RenderHtml(ex.Doc(), page);
}

} // namespace

std::vector<std::string_view> FormNames() {
    std::vector<std::string_view> names;
    for (const Form& f : Forms) {
        names.push_back(f.Name);
    }
    return names;
}

bool IsFormName(std::string_view name) {
    return FindForm(name) != nullptr;
}

GridSource GridFromFile(const std::string& path) {
    return {path, OpenPreadReader};
}

GridSource GridFromBytes(std::string name, std::span<const std::byte> bytes) {
    auto shared = std::make_shared<const std::vector<std::byte>>(bytes.begin(), bytes.end());
    return {std::move(name), [shared](const std::string&) {
                return OpenResult{std::make_unique<MemoryRecordReader>(shared)};
            }};
}

GridSource GridFromReader(std::string name, std::shared_ptr<RecordReader> reader) {
    return {std::move(name),
            [reader = std::move(reader)](const std::string&) { return OpenResult{ShareReader(reader)}; }};
}

ExplainResult ExplainPoint(const GridSource& grid, std::string_view form,
                           const std::array<std::string, 3>& texts, const ExplainOptions& options) {
    ExplainResult result;
    const Form* f = FindForm(form);
    if (!f) {
        result.Error = "unknown form \"" + std::string(form) + "\"";
        return result;
    }
    std::optional<GeodeticReading> geo;
    if (f->Geodetic) {
        if (!options.ReadGeodetic) {
            result.Error = "the " + std::string(form) + " form needs a reader of latitude and longitude";
            return result;
        }
        geo = options.ReadGeodetic(form, texts);
        if (!geo->Error.empty()) {
            result.Error = geo->Error;
            result.BadInput = true;
            return result;
        }
    }
    Session session(grid);
    if (!session.Reader) {
        result.Error = "cannot load the grid " + grid.Name + ": " + session.Error;
        return result;
    }
    const std::string link = FormulasLink(options.DocDir, options.Language, options.Output);
    Explainer ex(grid, options.Language, DecimalSeparatorOf(options), session.Header,
                 std::move(session.Reader), link, options);
    try {
        ex.PointHeader();
        const FormProse& prose = ProseOf(f->Id);
        result.Outcome = ex.Example(*f, Tr(options.Language, prose.HeadingEn, prose.HeadingEl), texts,
                                    geo ? &*geo : nullptr);
    } catch (const Failure& failure) {
        result.Error = std::string("the worked steps disagree with the command: ") + failure.what();
        return result;
    }
    result.Notes = ex.Notes();
    result.Text = RenderPage(ex, options.Output, options.Language, link);
    result.Ok = true;
    return result;
}

ExplainResult WriteExamples(const GridSource& grid, Lang language) {
    ExplainResult result;
    ExplainOptions options;
    options.Language = language;
    Session session(grid);
    if (!session.Reader) {
        result.Error = "cannot load the grid " + grid.Name + ": " + session.Error;
        return result;
    }
    Explainer ex(grid, language, DecimalSeparatorOf(options), session.Header, std::move(session.Reader),
                 "formulas.md", options);
    ex.Strict = true;
    const bool el = language == Lang::El;
    try {
        ex.ExamplesHeader();
        // Points inside the demo grid near three Greek cities: one in Attica, one in central Macedonia and
        // one on the north coast of Crete.
        ex.Example(FormOf(InputForm::Xyz07),
                   el ? "1. Από HTRS07 X, Y, Z — ένα σημείο στην Αττική"
                      : "1. From HTRS07 X, Y, Z — a point in Attica",
                   {"4608439.946", "2026303.003", "3903411.446"});
        ex.Example(FormOf(InputForm::Tm07),
                   el ? "2. Από TM07 E, N, H — ένα σημείο στην κεντρική Μακεδονία"
                      : "2. From TM07 E, N, H — a point in central Macedonia",
                   {"410695.888", "2498442.826", "45.000"});
        ex.Example(FormOf(InputForm::Tm87),
                   el ? "3. Από TM87 E, N, H — ένα σημείο στη βόρεια ακτή της Κρήτης"
                      : "3. From TM87 E, N, H — a point on the north coast of Crete",
                   {"603980.393", "3911205.236", "60.000"});
    } catch (const Failure& failure) {
        result.Error = failure.what();
        return result;
    }
    result.Text = RenderMarkdown(ex.Doc());
    result.Ok = true;
    return result;
}

Lang LanguageFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return std::strncmp(value, "el", 2) == 0 ? Lang::El : Lang::En;
        }
    }
    return Lang::En;
}

} // namespace hte::explain
