// What the window shows after one conversion, read from the Conversion without a window: how its command
// ended, the messages it showed in order, and the text of every field. The window (window/Application)
// shows the stages itself; the worked steps render the window from here, and a test of the window keeps
// the two the same.
#pragma once

#include "engine/Conversion.h"
#include "engine/Fields.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hte::engine {

// How a conversion command ended; the window ignores it, the batch converter reports it.
enum class CommandOutcome : std::uint8_t {
    Done,       // every output written
    NoGrid,     // the gate refused: no grid open
    ZeroInput,  // the first or second input read as 0
    NonFinite,  // an input or a result was not finite
    FarOutside, // a cell index beyond the 32-bit range
    OutOfGrid,  // the cell lies outside the grid; corrected outputs emptied
    ReadFailed, // a node record could not be read; corrected outputs emptied
};

// How the window's command ends on the conversion (never NoGrid: a conversion had a grid).
CommandOutcome CommandOutcomeOf(const Conversion& c);

// The message of a command's zero test (the geodetic forms: that of the command they go through).
std::string_view ZeroMessageOf(InputForm form);

// The messages the command shows, in order: the zero test's; the cell's (outside the grid, a node record
// not read, a point too far for a cell); then the one of a value that is not finite.
std::vector<std::string_view> MessagesOf(const Conversion& c);

// The text of every field (by FieldSlot) after the command ran on a window whose fields were all empty
// but its three inputs, typed as typed: the inputs as typed, every value the conversion gives as the window
// formats it with the decimal separator, and the rest empty.
std::array<std::string, TotalFieldCount>
ShownTexts(const Conversion& c, const std::array<std::string, 3>& typed, std::string_view separator);

} // namespace hte::engine
