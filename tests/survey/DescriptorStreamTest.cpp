// Writes to a file descriptor: pieces gathered into writev() calls come out whole and in order, after what
// the stream buffered before them, and a failed write leaves the stream bad with the system's reason.
#include "survey/DescriptorStream.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

using namespace hte::survey;

namespace hte::test {
namespace {

// Pieces of 0 to 9000 bytes, more of them than one writev() takes and more bytes than one call gathers.
std::vector<std::string> Pieces() {
    std::vector<std::string> pieces;
    for (std::size_t k = 0; k < 3000; ++k) {
        pieces.emplace_back((k * 7919) % 9001, static_cast<char>('a' + k % 26));
    }
    pieces[5] = std::string(3 << 20, 'L'); // one piece larger than a call gathers
    return pieces;
}

TEST(DescriptorStreamTest, GatheredPiecesComeOutWholeAndInOrder) {
    const std::vector<std::string> pieces = Pieces();
    const std::vector<std::string_view> views(pieces.begin(), pieces.end());
    std::string want = "header\n";
    for (const std::string& piece : pieces) {
        want += piece;
    }

    // Through a pipe, read slowly on another thread, while a timer's signal interrupts the writes that wait
    // for room in the pipe: such a write returns what it wrote so far, and the rest follows.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    struct sigaction quiet {};
    quiet.sa_handler = [](int) {};
    struct sigaction before {};
    ASSERT_EQ(::sigaction(SIGALRM, &quiet, &before), 0); // no SA_RESTART: a write is cut short
    sigset_t alarm;
    sigemptyset(&alarm);
    sigaddset(&alarm, SIGALRM);
    ::pthread_sigmask(SIG_BLOCK, &alarm, nullptr); // the reader is made with the signal blocked
    std::string got;
    std::thread reader([&] {
        char chunk[4096];
        for (ssize_t n; (n = ::read(ends[0], chunk, sizeof chunk)) != 0;) {
            if (n > 0) {
                got.append(chunk, static_cast<std::size_t>(n));
            }
        }
    });
    ::pthread_sigmask(SIG_UNBLOCK, &alarm, nullptr);
    itimerval every{{0, 200}, {0, 200}};
    ::setitimer(ITIMER_REAL, &every, nullptr);
    {
        DescriptorStream out(ends[1]);
        out << "header\n"; // buffered: it goes out before the pieces
        WriteGathered(out, views);
        out.flush();
        EXPECT_TRUE(out.good());
    }
    itimerval stop{};
    ::setitimer(ITIMER_REAL, &stop, nullptr);
    ::close(ends[1]);
    reader.join();
    ::close(ends[0]);
    ::sigaction(SIGALRM, &before, nullptr);
    EXPECT_TRUE(got == want) << got.size() << " bytes against " << want.size();

    // Any other stream takes the pieces one after the other.
    std::ostringstream plain;
    plain << "header\n";
    WriteGathered(plain, views);
    EXPECT_TRUE(plain.str() == want);
}

TEST(DescriptorStreamTest, AFailedGatheredWriteLeavesTheStreamBadWithTheReason) {
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (full < 0) {
        GTEST_SKIP() << "no /dev/full";
    }
    const std::vector<std::string> pieces = Pieces();
    const std::vector<std::string_view> views(pieces.begin(), pieces.end());
    DescriptorStream out(full);
    WriteGathered(out, views);
    EXPECT_TRUE(out.bad());
    EXPECT_EQ(WriteFailure(out), "No space left on device");
    ::close(full);
}

} // namespace
} // namespace hte::test
