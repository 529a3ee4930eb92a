// The engine of the browser edition: the same Application, number text, geodesy and grid code as the desktop
// program, behind a handful of C functions that the page's script calls.
//
// The page owns the controls; the engine owns a copy of the 26 field texts. Before a command the script
// copies what the user typed into the engine, then runs the command and gets back, as JSON, every effect on
// the window in the order the command made it: field and label texts, sketch operations, messages and the
// end of the program. The script applies them in that order and stops at each message until its OK is
// pressed, so what the user sees while a box is up is what the desktop shows at that moment.
//
// The grid file is read into memory once by the script and handed to LoadGrid as the answer to its file
// question; the engine reads node records from that copy. Nothing leaves the page.
//
// The worked steps of the last conversion come from the same library as htrs-egsa-explain, run on that copy
// of the grid.
#include "engine/Messages.h"
#include "explain/Explain.h"
#include "grid/DemoGrid.h"
#include "grid/GridFile.h"
#include "grid/Readers.h"
#include "teaching/LocatorMap.h"
#include "web/JsonText.h"
#include "window/Application.h"
#include "window/Form1Layout.h"
#include "window/FormFields.h"
#include "window/HelpText.h"
#include "window/PastedLine.h"

#include <emscripten/emscripten.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace hte::web {

using namespace hte::base;
using namespace hte::engine;
using namespace hte::grid;

using namespace hte::window;

namespace {

using GridBytes = std::shared_ptr<const std::vector<std::byte>>;

// The file the user has just chosen, waiting for LoadGrid's question; an error instead of bytes when the
// script could not read it.
struct OfferedFile {
    std::string Name;
    std::vector<std::byte> Bytes;
    std::string Error;
};

// The window as the engine sees it: the field texts, and a record of every effect of one command.
class WebWindow : public WindowInterface {
public:
    std::string FieldText(FieldId id) const override { return fields_[Slot(id)]; }

    void SetFieldText(FieldId id, std::string_view text) override {
        fields_[Slot(id)] = std::string(text);
        AddText("field", FieldName(id), text);
    }

    void SetLabelCaption(LabelId id, std::string_view caption) override {
        AddText("label", LabelName(id), caption);
    }

    void ClearSketch() override {
        Begin("clear");
        effects_ += '}';
    }

    void DrawCircle(double centreX, double centreY, double radius, Rgb colour) override {
        Begin("circle");
        effects_ += ",\"x\":" + JsonNumber(centreX) + ",\"y\":" + JsonNumber(centreY) +
                    ",\"r\":" + JsonNumber(radius) + ",\"rgb\":" + JsonRgb(colour) + '}';
    }

    void SetPoint(double x, double y, Rgb colour) override {
        Begin("point");
        effects_ +=
            ",\"x\":" + JsonNumber(x) + ",\"y\":" + JsonNumber(y) + ",\"rgb\":" + JsonRgb(colour) + '}';
    }

    void ShowMessage(std::string_view text) override { AddText("message", {}, text); }

    // The page asks the user before LoadGrid runs; here the answer is the file chosen, once.
    std::optional<std::string> AskOpenFile(std::string_view /*filter*/) override {
        if (!offered_) {
            return std::nullopt;
        }
        return offered_->Name;
    }

    void EndProgram() override {
        Begin("end");
        effects_ += '}';
    }

    void SetTyped(int slot, std::string_view text) {
        fields_[static_cast<std::size_t>(slot)] = std::string(text);
    }
    const std::string& Typed(int slot) const { return fields_[static_cast<std::size_t>(slot)]; }

    void StartEffects() { effects_ = "["; }
    const std::string& FinishEffects() {
        effects_ += ']';
        return effects_;
    }

    void Offer(OfferedFile file) { offered_ = std::move(file); }
    std::optional<OfferedFile>& Offered() { return offered_; }

private:
    static std::size_t Slot(FieldId id) { return static_cast<std::size_t>(FieldSlot(id)); }

    void Begin(const char* kind) {
        if (effects_.size() > 1) {
            effects_ += ',';
        }
        effects_ += "{\"do\":\"";
        effects_ += kind;
        effects_ += '"';
    }

    // An effect with a text, and the name of its control unless empty.
    void AddText(const char* kind, std::string_view name, std::string_view text) {
        Begin(kind);
        if (!name.empty()) {
            effects_ += ",\"name\":";
            AppendJsonString(effects_, name);
        }
        effects_ += ",\"text\":";
        AppendJsonString(effects_, text);
        effects_ += '}';
    }

    std::array<std::string, TotalFieldCount> fields_;
    std::string effects_ = "[";
    std::optional<OfferedFile> offered_;
};

// The last conversion command the user ran: its form, as htrs-egsa-explain's --from names it, and its
// three input texts as they were typed.
struct Conversion {
    std::string_view Form;
    std::array<std::string, 3> Texts;
    bool HadGrid = false;
};

// One session: the window and the application on it.
struct Session {
    WebWindow Window;
    Application App;
    std::string Separator;
    // The grid the application has loaded, shared with its reader, for the worked steps.
    std::string GridName;
    GridBytes Grid;
    std::optional<Conversion> Last;

    explicit Session(std::string separator)
        : App(Window, AppOptions{separator, [this](const std::string& name) { return Open(name); }}),
          Separator(std::move(separator)) {
        App.StartUp();
    }

    OpenResult Open(const std::string& name) {
        std::optional<OfferedFile> file = std::move(Window.Offered());
        Window.Offered().reset();
        if (!file || file->Name != name) {
            return {nullptr, OpenFailure::Missing, 0, "No such file or directory"};
        }
        if (!file->Error.empty()) {
            return {nullptr, OpenFailure::System, 0, file->Error};
        }
        GridName = file->Name;
        Grid = std::make_shared<const std::vector<std::byte>>(std::move(file->Bytes));
        return {std::make_unique<MemoryRecordReader>(Grid)};
    }

    // Runs the command of one of the window's forms, noting its input texts before it runs.
    void Convert(InputForm id) {
        const Form& form = FormOf(id);
        Conversion c{form.Name, {}, App.GridLoaded()};
        for (std::size_t k = 0; k < FieldsOf(form.Id).Inputs.size(); ++k) {
            c.Texts[k] = Window.FieldText(FieldsOf(form.Id).Inputs[k]);
        }
        Last = std::move(c);
        (App.*FieldsOf(form.Id).Run)();
    }
};

// A typed text as the worked steps must be given it to read the window's number from it. The steps read
// "." and "," alike as the decimal point, as the Greek window does; the window on this page takes "." and
// its own separator. So the separator is written as ".", and where the separator is not ",", the text ends
// before its first ",": the window's reading stops there, and the steps' must too.
std::string WithDecimalPoint(std::string_view text, std::string_view separator) {
    if (separator != ",") {
        text = text.substr(0, text.find(','));
    }
    if (separator.empty() || separator == ".") {
        return std::string(text);
    }
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        if (text.substr(pos).starts_with(separator)) {
            out += '.';
            pos += separator.size();
        } else {
            out += text[pos++];
        }
    }
    return out;
}

// Test seam: when set, every text that a conversion writes while the worked steps are made gets one more
// character, so that their self-check must refuse.
bool alterStepsOutput = false;

// The worked steps of the session's last conversion as JSON: "state" is "none" before any conversion,
// "nogrid" when it ran without a grid, "failed" (with the library's "error") when the steps disagree with
// the command, and "done" with the "html" page, also for a point that the command stopped at.
std::string ExplainLast(const Session& s, std::string_view language, const std::string& docDir) {
    if (!s.Last) {
        return R"({"state":"none"})";
    }
    if (!s.Last->HadGrid || !s.Grid) {
        return R"({"state":"nogrid"})";
    }
    std::array<std::string, 3> texts;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        texts[k] = WithDecimalPoint(s.Last->Texts[k], s.Separator);
    }
    explain::ExplainOptions options;
    options.Language = language == "el" ? explain::Lang::El : explain::Lang::En;
    options.Output = explain::Format::Html;
    options.DocDir = docDir;
    if (alterStepsOutput) {
        options.AlterCommandOutput = [](FieldId, std::string& text) { text += '?'; };
    }
    const explain::ExplainResult result =
        explain::ExplainPoint(explain::GridFromBytes(s.GridName, *s.Grid), s.Last->Form, texts, options);
    std::string json;
    if (!result.Ok) {
        json = R"({"state":"failed","error":)";
        AppendJsonString(json, result.Error);
    } else {
        json = R"({"state":"done","html":)";
        AppendJsonString(json, result.Text);
    }
    json += '}';
    return json;
}

// The map of where the last conversion's point lies (its TM07 E and N as the window shows them) and of the
// loaded grid's extent, in language "el" or "en"; empty before a conversion with a grid, or when the window
// shows no TM07 position.
std::string LocatorMap(const Session& s, std::string_view language) {
    if (!s.Last || !s.Last->HadGrid || !s.Grid || s.Grid->size() < GridHeaderSize) {
        return {};
    }
    const FormFields& tm07 = FieldsOf(InputForm::Tm07);
    const std::optional<double> east =
        ParseNumberStrict(WithDecimalPoint(s.Window.FieldText(tm07.Inputs[0]), s.Separator));
    const std::optional<double> north =
        ParseNumberStrict(WithDecimalPoint(s.Window.FieldText(tm07.Inputs[1]), s.Separator));
    if (!east || !north || !std::isfinite(*east) || !std::isfinite(*north) || std::fabs(*east) > 1e9 ||
        std::fabs(*north) > 1e9) {
        return {};
    }
    const GridHeader h = DecodeHeader(std::span<const std::byte, 32>(s.Grid->data(), 32));
    const teaching::MapExtent extent =
        teaching::NodeExtent(h.OriginEast, h.OriginNorth, h.RowCount, h.ColCount, h.Spacing);
    return teaching::LocatorMapSvg(extent, std::llround(*east * 1000.0), std::llround(*north * 1000.0),
                                   language == "el" ? teaching::Lang::El : teaching::Lang::En, false);
}

std::unique_ptr<Session> session;
std::string returned; // the text that the last call returned, kept until the next one

const char* Return(std::string text) {
    returned = std::move(text);
    return returned.c_str();
}

const char* KindName(ControlKind kind) {
    switch (kind) {
    case ControlKind::Frame:
        return "frame";
    case ControlKind::Label:
        return "label";
    case ControlKind::Field:
        return "field";
    case ControlKind::Button:
        return "button";
    case ControlKind::Picture:
        return "picture";
    }
    return "";
}

// Everything the page draws from: the layout table, the tab order, the captions, the help lines, the
// information texts and the names of the input forms, in pixels where the desktop window uses pixels.
std::string PageData() {
    std::string json = "{\"title\":";
    AppendJsonString(json, ProgramTitle);
    json += ",\"caption\":";
    AppendJsonString(json, Form1Caption);
    json += ",\"twipsPerPixel\":" + std::to_string(TwipsPerPixel);
    json += ",\"form1\":{\"width\":" + std::to_string(TwipsToPixels(Form1ClientWidth)) +
            ",\"height\":" + std::to_string(TwipsToPixels(Form1ClientHeight)) + "}";
    json += ",\"form2\":{\"width\":" + std::to_string(TwipsToPixels(Form2ClientWidth)) +
            ",\"height\":" + std::to_string(TwipsToPixels(Form2ClientHeight)) + "}";
    json += ",\"controls\":[";
    bool first = true;
    for (const ControlLayout& c : Form1Controls()) {
        json += first ? "{" : ",{";
        first = false;
        json += "\"name\":";
        AppendJsonString(json, c.Name);
        json += ",\"kind\":\"" + std::string(KindName(c.Kind)) + "\"";
        json += ",\"twips\":[" + std::to_string(c.X) + "," + std::to_string(c.Y) + "," +
                std::to_string(c.Width) + "," + std::to_string(c.Height) + "]";
        json += ",\"px\":[" + std::to_string(TwipsToPixels(c.X)) + "," + std::to_string(TwipsToPixels(c.Y)) +
                "," + std::to_string(TwipsToPixels(c.Width)) + "," + std::to_string(TwipsToPixels(c.Height)) +
                "]";
        json += ",\"caption\":";
        AppendJsonString(json, c.Caption);
        json += ",\"rgb\":";
        json += c.Colour == Background::Default ? std::string("null") : JsonRgb(BackgroundRgb(c.Colour));
        json += std::string(",\"border\":") + (c.Border ? "true" : "false") + "}";
    }
    json += "],\"tabOrder\":";
    AppendJsonStrings(json, Form1TabOrder);
    json += ",\"help\":{\"caption\":";
    AppendJsonString(json, HelpCaption);
    json += ",\"returnCaption\":";
    AppendJsonString(json, HelpReturnCaption);
    json += ",\"returnPx\":[" + std::to_string(TwipsToPixels(120)) + "," +
            std::to_string(TwipsToPixels(120)) + "," + std::to_string(TwipsToPixels(1095)) + "," +
            std::to_string(TwipsToPixels(375)) + "]";
    json += ",\"lines\":";
    AppendJsonStrings(json, HelpLines());
    json += "},\"information\":";
    AppendJsonStrings(json, InformationMessages());
    // The input forms of the points file, as --from names them.
    std::vector<std::string_view> forms;
    for (const Form& form : Forms) {
        forms.push_back(form.Name);
    }
    json += ",\"forms\":";
    AppendJsonStrings(json, forms);
    json += "}";
    return json;
}

} // namespace

} // namespace hte::web

using hte::web::Return;
using hte::web::session;

extern "C" {

// The layout and texts of the window, as JSON.
EMSCRIPTEN_KEEPALIVE const char* hte_page_data() {
    return Return(hte::web::PageData());
}

// Starts a session with the decimal separator of the user's language; any earlier session ends.
EMSCRIPTEN_KEEPALIVE void hte_start(const char* separator) {
    session = std::make_unique<hte::web::Session>(separator);
}

// Ends the session: the grid copy and every field text are dropped.
EMSCRIPTEN_KEEPALIVE void hte_stop() {
    session.reset();
}

// What the user has typed into the field at slot (0..25, Text1, Text2, Text3, Text4 in turn).
EMSCRIPTEN_KEEPALIVE void hte_set_field(int slot, const char* text) {
    if (session && slot >= 0 && slot < hte::engine::TotalFieldCount) {
        session->Window.SetTyped(slot, text);
    }
}

EMSCRIPTEN_KEEPALIVE const char* hte_field(int slot) {
    if (!session || slot < 0 || slot >= hte::engine::TotalFieldCount) {
        return "";
    }
    return session->Window.Typed(slot).c_str();
}

EMSCRIPTEN_KEEPALIVE int hte_grid_loaded() {
    return session && session->App.GridLoaded() ? 1 : 0;
}

// The grid the window has loaded, for the points file: its file name (empty while none is loaded) and its
// bytes, copied to out when room is enough; the size in any case.
EMSCRIPTEN_KEEPALIVE const char* hte_grid_name() {
    return session && session->App.GridLoaded() && session->Grid ? session->GridName.c_str() : "";
}

EMSCRIPTEN_KEEPALIVE int hte_grid_copy(std::uint8_t* out, int room) {
    if (!session || !session->App.GridLoaded() || !session->Grid) {
        return 0;
    }
    const std::vector<std::byte>& bytes = *session->Grid;
    const auto size = static_cast<int>(bytes.size());
    if (out != nullptr && room >= size) {
        std::memcpy(out, bytes.data(), bytes.size());
    }
    return size;
}

// The window's message for a conversion while no grid is open.
EMSCRIPTEN_KEEPALIVE const char* hte_no_grid_message() {
    return hte::engine::Msg::NoGrid.data();
}

// The file the user chose, for the next LoadGrid: its name and its bytes (copied), or the reason it could
// not be read.
EMSCRIPTEN_KEEPALIVE void hte_offer_file(const char* name, const std::uint8_t* bytes, int size,
                                         const char* error) {
    if (!session) {
        return;
    }
    hte::web::OfferedFile file;
    file.Name = name;
    file.Error = error;
    if (file.Error.empty() && size > 0) {
        const auto* first = reinterpret_cast<const std::byte*>(bytes);
        file.Bytes.assign(first, first + size);
    }
    session->Window.Offer(std::move(file));
}

// Offers the synthetic demo grid, made here, under its usual file name.
EMSCRIPTEN_KEEPALIVE void hte_offer_demo_grid() {
    if (!session) {
        return;
    }
    session->Window.Offer({"synthetic-demo-grid.dne", hte::grid::DemoGridFile(), {}});
}

// The demo grid's bytes, for the tests that compare them with the grid tool's file.
EMSCRIPTEN_KEEPALIVE int hte_demo_grid(std::uint8_t* out, int room) {
    const std::vector<std::byte> bytes = hte::grid::DemoGridFile();
    const auto size = static_cast<int>(bytes.size());
    if (out != nullptr && room >= size) {
        std::memcpy(out, bytes.data(), bytes.size());
    }
    return size;
}

// Runs the command of button CommandN (1 LoadGrid, 2 ShowInformation, 4 ConvertFromTm07, 5 ExitProgram,
// 6 ConvertFromHtrs07Xyz, 7 ConvertFromTm87, 8 ClearFields) and returns its effects as JSON.
EMSCRIPTEN_KEEPALIVE const char* hte_command(int button) {
    if (!session) {
        return "[]";
    }
    hte::web::WebWindow& window = session->Window;
    hte::window::Application& app = session->App;
    window.StartEffects();
    switch (button) {
    case 1:
        app.LoadGrid();
        window.Offered().reset(); // an answer is good for one question only
        if (!app.GridLoaded()) {
            session->Grid.reset();
        }
        break;
    case 2:
        for (std::string_view text : hte::window::InformationMessages()) {
            window.ShowMessage(text);
        }
        break;
    case 4:
        session->Convert(hte::engine::InputForm::Tm07);
        break;
    case 5:
        app.ExitProgram();
        break;
    case 6:
        session->Convert(hte::engine::InputForm::Xyz07);
        break;
    case 7:
        session->Convert(hte::engine::InputForm::Tm87);
        break;
    case 8:
        app.ClearFields();
        break;
    default:
        break;
    }
    return Return(window.FinishEffects());
}

// The map of where the last conversion's point lies, as an SVG element (see LocatorMap).
EMSCRIPTEN_KEEPALIVE const char* hte_locator_map(const char* language) {
    return session ? Return(hte::web::LocatorMap(*session, language)) : "";
}

// The worked steps of the last conversion in language "el" or "en", with the formulas' section links
// pointing into docDir (see ExplainLast for the JSON).
EMSCRIPTEN_KEEPALIVE const char* hte_explain(const char* language, const char* docDir) {
    if (!session) {
        return R"({"state":"none"})";
    }
    return Return(hte::web::ExplainLast(*session, language, docDir));
}

// A line pasted into the field at slot: the three texts it fills that field's entry row with, as a JSON
// array of the row's three slots and three texts ({"slots":[..],"texts":[..]}), or "null" when the field
// starts no entry row or the text is no line of three numbers (window/PastedLine.h).
EMSCRIPTEN_KEEPALIVE const char* hte_paste_line(int slot, const char* text) {
    if (!session || slot < 0 || slot >= hte::engine::TotalFieldCount) {
        return "null";
    }
    std::optional<std::array<hte::engine::FieldId, 3>> row;
    for (hte::engine::FieldGroup group : {hte::engine::FieldGroup::Text1, hte::engine::FieldGroup::Text2,
                                          hte::engine::FieldGroup::Text3, hte::engine::FieldGroup::Text4}) {
        for (int i = 0; i < hte::engine::FieldCount(group); ++i) {
            if (hte::engine::FieldSlot({group, i}) == slot) {
                row = hte::window::EntryRowFrom({group, i});
            }
        }
    }
    const auto texts = row ? hte::window::SplitPastedLine(text, session->Separator) : std::nullopt;
    if (!texts) {
        return "null";
    }
    std::string json = R"({"slots":[)";
    for (std::size_t k = 0; k < row->size(); ++k) {
        json += (k > 0 ? "," : "") + std::to_string(hte::engine::FieldSlot((*row)[k]));
    }
    json += R"(],"texts":)";
    hte::web::AppendJsonStrings(json, *texts);
    json += '}';
    return hte::web::Return(std::move(json));
}

// Test seam: makes the worked steps disagree with the command from now on (on != 0), or agree again.
EMSCRIPTEN_KEEPALIVE void hte_test_alter_steps(int on) {
    hte::web::alterStepsOutput = on != 0;
}

} // extern "C"
