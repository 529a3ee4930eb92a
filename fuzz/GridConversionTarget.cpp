// The grid loader and the three conversions over arbitrary grid bytes and arbitrary field texts.
//
// Input layout: one byte of options (which commands, which separator), two bytes giving the length of the
// grid bytes, the grid bytes themselves (header and records, served by an in-memory reader through
// AppOptions::OpenGrid), then field texts one per line, three for each conversion.
//
// Properties:
//   - nothing crashes, leaks or reads out of bounds (the sanitizers);
//   - a grid is loaded exactly when its header passes the file-format rules, worked out here on its own:
//   spacing
//     exactly 2000, finite origins, at least 2 x 2 nodes, records within 2^31 - 1 bytes and within the file,
//     nodes within the projection's domain;
//   - no field ever shows anything but digits, "-" and the separator, so no "nan" or "inf" reaches the
//   window;
//   - a conversion reports Done only without a message, and reads at most its four node records;
//   - the command's own three input fields keep the text as typed.
#include "engine/Messages.h"
#include "fuzz/FuzzSupport.h"
#include "window/Application.h"
#include "window/FormFields.h"

#include <bit>
#include <cmath>

using namespace hte::engine;
using namespace hte::grid;
using namespace hte::window;

namespace hte::fuzz {
namespace {

bool HeaderAcceptable(const std::string& bytes) {
    if (bytes.size() < static_cast<std::size_t>(GridHeaderSize)) {
        return false;
    }
    // Little-endian fields at their offsets, decoded here without the grid layer.
    auto i32 = [&](int at) {
        std::uint32_t u = 0;
        for (int k = 3; k >= 0; --k) {
            u = (u << 8) | static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(at + k)]);
        }
        return static_cast<std::int32_t>(u);
    };
    auto f64 = [&](int at) {
        std::uint64_t bits = 0;
        for (int k = 7; k >= 0; --k) {
            bits = (bits << 8) | static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(at + k)]);
        }
        return std::bit_cast<double>(bits);
    };
    const double spacing = f64(8);
    const std::int64_t rows = i32(0);
    const std::int64_t cols = i32(4);
    // An origin that is not finite cannot be shown or used; the loader refuses it like a wrong spacing.
    if (!(spacing == 2000.0) || rows < 2 || cols < 2 || !std::isfinite(f64(16)) || !std::isfinite(f64(24))) {
        return false;
    }
    const std::int64_t nodes = rows * cols; // both below 2^31, so the product fits in 64 bits
    if (nodes > (2147483647 - 32) / 4) {
        return false;
    }
    // The nodes stay in the projection's domain: the TM07 northing plus 2,000,000 m within 10,000 km of
    // the equator, the easting within 5,000 km of 500,000 m; the corner nodes bound them all.
    const double north = f64(16);
    const double east = f64(24);
    for (const double n : {north, north + static_cast<double>(rows - 1) * spacing}) {
        if (!(std::fabs(n + 2000000.0) <= 1.0e7)) {
            return false;
        }
    }
    for (const double e : {east, east + static_cast<double>(cols - 1) * spacing}) {
        if (!(std::fabs(e - 500000.0) <= 5.0e6)) {
            return false;
        }
    }
    return 32 + 4 * nodes <= static_cast<std::int64_t>(bytes.size());
}

} // namespace

int GridConversionOne(const std::uint8_t* data, std::size_t size) {
    ByteStream in(data, size);
    const std::uint8_t options = in.Byte();
    const std::string gridBytes = in.Bytes(in.U16());
    const std::string separator = (options & 0x80) != 0 ? "," : ".";

    FuzzWindow window;
    int reads = 0;
    AppOptions appOptions;
    appOptions.DecimalSeparator = separator;
    appOptions.OpenGrid = [&](const std::string&) {
        return OpenResult{std::make_unique<MemoryReader>(gridBytes, &reads), {}};
    };
    Application app(window, appOptions);
    app.StartUp();
    app.LoadGrid();

    const bool acceptable = HeaderAcceptable(gridBytes);
    Check(app.GridLoaded() == acceptable, "a grid loads exactly when its header is acceptable",
          window.Messages().empty() ? std::string("loaded") : window.Messages().front());
    Check(window.Messages().size() == (acceptable ? 0U : 1U),
          "one message for a refused grid, none otherwise");

    // Up to four conversions, each command chosen by two bits of the options.
    for (int n = 0; n < 4 && !in.Empty(); ++n) {
        const Form& command = FormOf(WindowForms[((options >> (2 * (n % 3))) & 3) % 3]);
        // Texts typed for an earlier command stay only where they are what a command writes.
        for (const FieldId id : MemoryWindow::AllFields()) {
            if (!LooksFormatted(window.Field(id), separator)) {
                window.Put(id, "");
            }
        }
        std::array<std::string, 3> typed;
        for (std::size_t k = 0; k < typed.size(); ++k) {
            typed[k] = in.Line();
            window.SetFieldText(FieldsOf(command.Id).Inputs[k], typed[k]);
        }
        const std::size_t messagesBefore = window.Messages().size();
        const int readsBefore = reads;

        const CommandOutcome outcome = (app.*FieldsOf(command.Id).Run)();

        const int recordReads = reads - readsBefore;
        Check(recordReads <= 4, "a conversion reads at most four node records");
        if (outcome == CommandOutcome::Done) {
            Check(window.Messages().size() == messagesBefore, "Done shows no message");
            Check(recordReads == 4, "Done read four node records");
        } else {
            Check(window.Messages().size() > messagesBefore, "a failed conversion shows a message");
        }
        if (!app.GridLoaded()) {
            Check(outcome == CommandOutcome::NoGrid, "without a grid the gate refuses");
            Check(window.Messages().back() == engine::Msg::NoGrid, "the gate's message");
        }
        for (std::size_t k = 0; k < typed.size(); ++k) {
            Check(window.FieldText(FieldsOf(command.Id).Inputs[k]) == typed[k],
                  "the input fields keep the typed text");
        }
        for (int slot = 0; slot < TotalFieldCount; ++slot) {
            bool isInput = false;
            for (FieldId id : FieldsOf(command.Id).Inputs) {
                isInput = isInput || FieldSlot(id) == slot;
            }
            if (!isInput) {
                const std::string text = window.Snapshot()[static_cast<std::size_t>(slot)];
                Check(LooksFormatted(text, separator), "every output field holds a formatted number", text);
            }
        }
    }
    app.ExitProgram();
    Check(window.EndCount() == 1, "ExitProgram ends the program once");
    return 0;
}

} // namespace hte::fuzz
