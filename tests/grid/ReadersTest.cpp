// Both record readers over the same cases: a good read, reads outside the file, paths that are not readable
// files, an empty file and a file removed while it is open; then each reader over a file cut short while it
// is open, the mapped one from several threads at once.
#include "grid/GridFile.h"

#include "tests/support/GridFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <filesystem>
#include <latch>
#include <limits>
#include <memory>
#include <ostream>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hte {
namespace {

struct ReaderKind {
    const char* Name;
    OpenResult (*Open)(const std::string& path);
};

void PrintTo(const ReaderKind& kind, std::ostream* out) {
    *out << kind.Name;
}

class ReadersTest : public ::testing::TestWithParam<ReaderKind> {
protected:
    OpenResult Open(const std::string& path) const { return GetParam().Open(path); }

    // The 3 x 4 grid, exactly 32 + 48 bytes long.
    std::string WriteSmallGrid(const std::string& name) const {
        const std::string path = dir_.File(name);
        test::WriteGrid(path, test::SmallGridHeader(), test::SmallGridCodes);
        return path;
    }

    test::TempDir dir_;
};

constexpr std::int64_t SmallGridBytes = 32 + 4 * 3 * 4;

TEST_P(ReadersTest, ReadsHeaderAndRecords) {
    OpenResult opened = Open(WriteSmallGrid("grid.dne"));
    ASSERT_NE(opened.Reader, nullptr) << opened.Error;
    EXPECT_TRUE(opened.Error.empty());
    RecordReader& reader = *opened.Reader;
    EXPECT_EQ(reader.Size(), SmallGridBytes);

    std::array<std::byte, 32> head{};
    ASSERT_TRUE(reader.ReadAt(0, head));
    const GridHeader header = DecodeHeader(head);
    EXPECT_EQ(header.RowCount, 3);
    EXPECT_EQ(header.ColCount, 4);
    EXPECT_EQ(header.OriginNorth, 2100000.0);

    std::array<std::byte, 4> record{};
    ASSERT_TRUE(reader.ReadAt(NodeOffset(header, 2, 3), record));
    EXPECT_EQ(DecodeNode(record).DeCode, 203);
    EXPECT_EQ(DecodeNode(record).DnCode, -23);
    ASSERT_TRUE(reader.ReadAt(SmallGridBytes - 4, record)); // the last record ends at the last byte
    EXPECT_EQ(DecodeNode(record).DeCode, 304);
}

TEST_P(ReadersTest, RefusesReadsOutsideTheFile) {
    OpenResult opened = Open(WriteSmallGrid("grid.dne"));
    ASSERT_NE(opened.Reader, nullptr) << opened.Error;
    RecordReader& reader = *opened.Reader;
    std::array<std::byte, 4> record{};
    EXPECT_FALSE(reader.ReadAt(SmallGridBytes - 3, record)) << "runs one byte past the end";
    EXPECT_FALSE(reader.ReadAt(SmallGridBytes, record));
    EXPECT_FALSE(reader.ReadAt(1 << 20, record));
    EXPECT_FALSE(reader.ReadAt(-1, record));
    EXPECT_FALSE(reader.ReadAt(-4, record));
    EXPECT_FALSE(reader.ReadAt(std::numeric_limits<std::int64_t>::min(), record));
    EXPECT_FALSE(reader.ReadAt(std::numeric_limits<std::int64_t>::max(), record)) << "offset + 4 overflows";
    EXPECT_FALSE(reader.ReadAt(std::numeric_limits<std::int64_t>::max() - 3, record));
    EXPECT_TRUE(reader.ReadAt(SmallGridBytes, std::span<std::byte>{})) << "nothing to read at the end";
}

TEST_P(ReadersTest, RefusesAFolder) {
    const OpenResult opened = Open(dir_.Path().string());
    EXPECT_EQ(opened.Reader, nullptr);
    EXPECT_EQ(opened.Error, "είναι φάκελος, όχι αρχείο");
}

TEST_P(ReadersTest, RefusesAMissingFile) {
    const OpenResult opened = Open(dir_.File("no-such-grid.dne"));
    EXPECT_EQ(opened.Reader, nullptr);
    EXPECT_EQ(opened.Error, "δεν υπάρχει");
    EXPECT_EQ(Open("").Error, "δεν υπάρχει");
}

TEST_P(ReadersTest, RefusesAFifoWithoutWaitingForAWriter) {
    const std::string path = dir_.File("pipe");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const OpenResult opened = Open(path);
    EXPECT_EQ(opened.Reader, nullptr);
    EXPECT_EQ(opened.Error, "δεν είναι κανονικό αρχείο");
}

TEST_P(ReadersTest, RefusesAFileWithoutReadPermission) {
    const std::string path = WriteSmallGrid("locked.dne");
    std::filesystem::permissions(path, std::filesystem::perms::none);
    if (::access(path.c_str(), R_OK) == 0) {
        GTEST_SKIP() << "this user reads files whatever their permissions (root)";
    }
    const OpenResult opened = Open(path);
    EXPECT_EQ(opened.Reader, nullptr);
    EXPECT_EQ(opened.Error, "δεν επιτρέπεται η ανάγνωση");
}

TEST_P(ReadersTest, OtherFailuresCarryTheSystemReason) {
    // A path through a regular file: ENOTDIR, which has no reason of its own.
    const std::string path = WriteSmallGrid("plain.dne") + "/inner.dne";
    const OpenResult opened = Open(path);
    EXPECT_EQ(opened.Reader, nullptr);
    EXPECT_FALSE(opened.Error.empty());
    EXPECT_NE(opened.Error, "δεν υπάρχει");
}

TEST_P(ReadersTest, AnEmptyFileIsAReaderOfSizeZero) {
    const std::string path = dir_.File("empty.dne");
    test::WriteBytes(path, "");
    OpenResult opened = Open(path);
    ASSERT_NE(opened.Reader, nullptr) << opened.Error;
    EXPECT_EQ(opened.Reader->Size(), 0);
    std::array<std::byte, 32> head{};
    EXPECT_FALSE(opened.Reader->ReadAt(0, head));
    EXPECT_TRUE(opened.Reader->ReadAt(0, std::span<std::byte>{}));
}

TEST_P(ReadersTest, AFileRemovedAfterOpeningStaysReadable) {
    const std::string path = WriteSmallGrid("removed.dne");
    OpenResult opened = Open(path);
    ASSERT_NE(opened.Reader, nullptr) << opened.Error;
    ASSERT_TRUE(std::filesystem::remove(path));
    // Another file under the same name must not be what is read.
    test::WriteGrid(path, GridHeader{2, 2, 1000.0, 0.0, 0.0}, [](int, int) { return test::NodeCodes{7, 7}; });

    std::array<std::byte, 32> head{};
    ASSERT_TRUE(opened.Reader->ReadAt(0, head));
    EXPECT_EQ(DecodeHeader(head).Spacing, 2000.0);
    std::array<std::byte, 4> record{};
    ASSERT_TRUE(opened.Reader->ReadAt(NodeOffset(DecodeHeader(head), 3, 4), record));
    EXPECT_EQ(DecodeNode(record).DeCode, 304);
    EXPECT_EQ(opened.Reader->Size(), SmallGridBytes);
}

INSTANTIATE_TEST_SUITE_P(BothReaders, ReadersTest,
                         ::testing::Values(ReaderKind{"Pread", &OpenPreadReader},
                                           ReaderKind{"Mapped", &OpenMappedReader}),
                         [](const ::testing::TestParamInfo<ReaderKind>& info) { return info.param.Name; });

TEST(PreadReaderTest, AFileCutShortAfterOpeningFailsCleanly) {
    // The size is taken at open; a read of bytes that have since gone reports failure, not stale data.
    test::TempDir dir;
    const std::string path = dir.File("cut.dne");
    test::WriteGrid(path, test::SmallGridHeader(), test::SmallGridCodes);
    OpenResult opened = OpenPreadReader(path);
    ASSERT_NE(opened.Reader, nullptr) << opened.Error;
    std::filesystem::resize_file(path, 40);
    std::array<std::byte, 4> record{};
    EXPECT_TRUE(opened.Reader->ReadAt(32, record));
    EXPECT_FALSE(opened.Reader->ReadAt(SmallGridBytes - 4, record));
}

// A grid of five pages: the header and four rows of one page each, so that node (r, 1) starts page r - 1
// at byte 32 of it. Codes are distinct and never zero, so a read of bytes that have gone cannot pass for
// a record.
class MappedCutShortTest : public ::testing::Test {
protected:
    static std::int64_t Page() { return ::sysconf(_SC_PAGESIZE); }

    static GridHeader LongHeader() {
        GridHeader header = test::SmallGridHeader();
        header.RowCount = 4;
        header.ColCount = static_cast<std::int32_t>(Page() / NodeRecordSize);
        return header;
    }

    static test::NodeCodes LongCodes(int row, int col) {
        return test::NodeCodes{static_cast<std::int16_t>(row), static_cast<std::int16_t>(col)};
    }

    std::string WriteLongGrid(const std::string& name) const {
        const std::string path = dir_.File(name);
        test::WriteGrid(path, LongHeader(), LongCodes);
        return path;
    }

    // A cut keeping the header and a little more, all within the first page.
    static constexpr std::int64_t CutSize = 100;

    test::TempDir dir_;
};

bool SigbusBlocked() {
    sigset_t mask;
    sigemptyset(&mask);
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    return sigismember(&mask, SIGBUS) == 1;
}

TEST_F(MappedCutShortTest, ReadsPastTheNewEndFailInsteadOfEndingTheProcess) {
    const GridHeader header = LongHeader();
    const std::string path = WriteLongGrid("cut.dne");
    OpenResult opened = OpenMappedReader(path);
    ASSERT_NE(opened.Reader, nullptr) << opened.Error;
    OpenResult intact = OpenMappedReader(WriteLongGrid("intact.dne"));
    ASSERT_NE(intact.Reader, nullptr) << intact.Error;
    RecordReader& reader = *opened.Reader;

    // One point converted before the cut, so its page is mapped in already.
    std::array<std::byte, 4> record{};
    ASSERT_TRUE(reader.ReadAt(NodeOffset(header, 3, 7), record));
    EXPECT_EQ(DecodeNode(record).DeCode, 7);

    std::filesystem::resize_file(path, CutSize);
    EXPECT_FALSE(reader.ReadAt(NodeOffset(header, 3, 7), record)) << "a page read before the cut";
    EXPECT_FALSE(reader.ReadAt(NodeOffset(header, 4, 2), record)) << "a page not read before";
    std::vector<std::byte> rows(static_cast<std::size_t>(2 * Page()));
    EXPECT_FALSE(reader.ReadAt(NodeOffset(header, 1, 1), rows)) << "a read across pages, as the grid tool's";
    EXPECT_FALSE(SigbusBlocked()) << "leaving the handler must not leave SIGBUS blocked";

    // What is still in the file reads as before; past the new end nothing does, its last page included.
    std::array<std::byte, 32> head{};
    ASSERT_TRUE(reader.ReadAt(0, head));
    EXPECT_EQ(DecodeHeader(head).RowCount, 4);
    ASSERT_TRUE(reader.ReadAt(CutSize - 4, record));
    EXPECT_EQ(DecodeNode(record).DnCode, LongCodes(1, 17).DnCode);
    EXPECT_FALSE(reader.ReadAt(CutSize, record)) << "zeros of the last page past the new end";
    EXPECT_FALSE(reader.ReadAt(CutSize - 2, record));
    EXPECT_EQ(reader.Size(), GridHeaderSize + 4 * Page()) << "the size as at open";

    // Another reader, of a file left alone, reads normally afterwards.
    for (const std::int32_t row : {1, 2, 3, 4}) {
        ASSERT_TRUE(intact.Reader->ReadAt(NodeOffset(header, row, 5), record)) << "row " << row;
        EXPECT_EQ(DecodeNode(record).DnCode, row);
        EXPECT_EQ(DecodeNode(record).DeCode, 5);
    }
    EXPECT_FALSE(SigbusBlocked());
}

TEST_F(MappedCutShortTest, ThreadsReadingAtOnceEachFailCleanly) {
    // Each thread reads through readers of its own, as the batch converter's workers do, and one reader
    // is shared by both; every reader faults on its first read past the new end, so the faults overlap.
    constexpr int Threads = 2;
    constexpr int ReadersEach = 32;
    const GridHeader header = LongHeader();
    const std::string path = WriteLongGrid("cut.dne");
    std::vector<std::unique_ptr<RecordReader>> readers;
    for (int k = 0; k < Threads * ReadersEach + 1; ++k) {
        OpenResult opened = OpenMappedReader(path);
        ASSERT_NE(opened.Reader, nullptr) << opened.Error;
        readers.push_back(std::move(opened.Reader));
    }
    RecordReader& shared = *readers.back();
    std::filesystem::resize_file(path, CutSize);

    struct Outcome {
        int PastEndRead = 0;  // should stay 0
        int HeaderFailed = 0; // should stay 0
        int SharedRead = 0;   // should stay 0
        bool Blocked = false;
    };
    std::array<Outcome, Threads> outcomes{};
    std::latch start(Threads);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&, t] {
            Outcome& outcome = outcomes[static_cast<std::size_t>(t)];
            start.arrive_and_wait();
            for (int k = 0; k < ReadersEach; ++k) {
                RecordReader& reader = *readers[static_cast<std::size_t>(t * ReadersEach + k)];
                std::array<std::byte, 4> record{};
                outcome.PastEndRead += reader.ReadAt(NodeOffset(header, 2 + (k % 3), 1 + k), record) ? 1 : 0;
                outcome.SharedRead += shared.ReadAt(NodeOffset(header, 4, 1 + k), record) ? 1 : 0;
                std::array<std::byte, 32> head{};
                outcome.HeaderFailed += reader.ReadAt(0, head) && DecodeHeader(head).RowCount == 4 ? 0 : 1;
            }
            outcome.Blocked = SigbusBlocked();
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int t = 0; t < Threads; ++t) {
        const Outcome& outcome = outcomes[static_cast<std::size_t>(t)];
        EXPECT_EQ(outcome.PastEndRead, 0) << "thread " << t;
        EXPECT_EQ(outcome.SharedRead, 0) << "thread " << t;
        EXPECT_EQ(outcome.HeaderFailed, 0) << "thread " << t;
        EXPECT_FALSE(outcome.Blocked) << "thread " << t;
    }
}

TEST_F(MappedCutShortTest, DeathAFaultOutsideAGuardedReadStillEndsTheProcess) {
    // The guard catches only its own reads: a fault elsewhere in a mapping gets the disposition it had.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string path = WriteLongGrid("other.dne");
    EXPECT_DEATH(
        {
            OpenResult opened = OpenMappedReader(path); // installs the guard's handler
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            const auto length = static_cast<std::size_t>(GridHeaderSize + 4 * Page());
            void* map = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0);
            if (opened.Reader == nullptr || fd < 0 || map == MAP_FAILED) {
                std::_Exit(0); // not the death looked for
            }
            if (::ftruncate(::open(path.c_str(), O_WRONLY | O_CLOEXEC), CutSize) != 0) {
                std::_Exit(0); // the file was not cut: not the death looked for either
            }
            const volatile std::byte* bytes = static_cast<const std::byte*>(map);
            [[maybe_unused]] const std::byte byte = bytes[3 * Page()];
            std::_Exit(0);
        },
        "");
}

} // namespace
} // namespace hte
