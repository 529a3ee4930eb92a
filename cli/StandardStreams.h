// The standard descriptors of a command-line tool. One that was closed when the program started (`<&-`) is
// opened on /dev/null at once, so that no file opened later takes its number: the grid read as the points,
// or the output file written with the messages. The tool then refuses to read or write that stream.
#pragma once

namespace hte::cli {

struct ClosedStandardStreams {
    bool Input = false;
    bool Output = false;
    bool Error = false;
};

// Call first thing in main. Remembers what it found, for StandardStreamsAtStart.
ClosedStandardStreams OccupyClosedStandardStreams();
// What OccupyClosedStandardStreams found; all open when it was not called (as in the tests).
ClosedStandardStreams StandardStreamsAtStart();

} // namespace hte::cli
