#include "cli/StandardStreams.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace hte::cli {

namespace {

ClosedStandardStreams Found;

// Opens /dev/null as descriptor fd when fd is closed; true when it was closed. open returns the lowest free
// number, so opening in the order 0, 1, 2 fills exactly the closed ones.
bool Occupy(int fd, int flags) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
        return false;
    }
    const int opened = ::open("/dev/null", flags);
    if (opened >= 0 && opened != fd) {
        ::dup2(opened, fd);
        ::close(opened);
    }
    return true;
}

} // namespace

ClosedStandardStreams OccupyClosedStandardStreams() {
    Found.Input = Occupy(0, O_RDONLY);
    Found.Output = Occupy(1, O_WRONLY);
    Found.Error = Occupy(2, O_WRONLY);
    return Found;
}

ClosedStandardStreams StandardStreamsAtStart() {
    return Found;
}

} // namespace hte::cli
