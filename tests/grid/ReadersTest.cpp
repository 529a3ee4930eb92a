// Both record readers over the same cases: a good read, reads outside the file, paths that are not readable
// files, an empty file and a file removed while it is open; then each reader over a file cut short while it
// is open.
#include "grid/GridFile.h"

#include "tests/support/GridFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <limits>
#include <memory>
#include <ostream>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace hte::grid;

namespace hte::test {
namespace {

// Puts the positioned reader and the in-memory reader through the same tests, so that either can
// stand behind a RecordReader. ReaderKind carries a name and an open function; the instantiation
// runs each TEST_P of ReadersTest once with each kind, and the fixture's Open calls the one in
// turn. A good open gives a Reader; a failed one gives a null Reader with the reason in Failure
// and, for system errors, in SystemError. The tests after the instantiation cover what differs: a
// file that changes while it is open.
struct ReaderKind {
    const char* Name;
    OpenResult (*Open)(const std::string& path);
};

// googletest finds this by argument-dependent lookup when it prints a test's parameter, so it has
// to stay in ReaderKind's namespace; without it the struct would be shown as raw bytes.
void PrintTo(const ReaderKind& kind, std::ostream* out) {
    *out << kind.Name;
}

// A new object is made for each pair of test and reader, with a folder of its own, so files and
// permissions changed by one test cannot reach another.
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

// 80 bytes: 32 for the header and 4 for each of the 12 nodes.
constexpr std::int64_t SmallGridBytes = 32 + 4 * 3 * 4;

TEST_P(ReadersTest, ReadsHeaderAndRecords) {
    OpenResult opened = Open(WriteSmallGrid("grid.dne"));
    ASSERT_NE(opened.Reader, nullptr) << static_cast<int>(opened.Failure);
    EXPECT_EQ(opened.Failure, OpenFailure::None);
    RecordReader& reader = *opened.Reader;
    EXPECT_EQ(reader.Size(), SmallGridBytes);

    std::array<std::byte, 32> head{};
    ASSERT_TRUE(reader.ReadAt(0, head));
    const GridHeader header = DecodeHeader(head);
    EXPECT_EQ(header.RowCount, 3);
    EXPECT_EQ(header.ColCount, 4);
    EXPECT_EQ(header.OriginNorth, 2100000.0);

    // Node records through the general read and through the 4-byte one, which must agree.
    for (const bool fixed : {false, true}) {
        SCOPED_TRACE(fixed ? "ReadRecord" : "ReadAt");
        auto read = [&](std::int64_t offset, std::array<std::byte, 4>& out) {
            return fixed ? reader.ReadRecord(offset, out) : reader.ReadAt(offset, out);
        };
        std::array<std::byte, 4> record{};
        // Node (2, 3) starts at 32 + 4 * (1 * 4 + 2) = 56.
        ASSERT_TRUE(read(NodeOffset(header, 2, 3), record));
        EXPECT_EQ(DecodeNode(record).DeCode, 203);
        EXPECT_EQ(DecodeNode(record).DnCode, -23);
        ASSERT_TRUE(read(SmallGridBytes - 4, record)); // the last record ends at the last byte
        EXPECT_EQ(DecodeNode(record).DeCode, 304);
    }
}

TEST_P(ReadersTest, RefusesReadsOutsideTheFile) {
    OpenResult opened = Open(WriteSmallGrid("grid.dne"));
    ASSERT_NE(opened.Reader, nullptr) << static_cast<int>(opened.Failure);
    RecordReader& reader = *opened.Reader;
    struct Outside {
        std::int64_t Offset;
        const char* Why;
    };
    constexpr std::int64_t Max = std::numeric_limits<std::int64_t>::max();
    // The first offset, 77, would need 81 bytes of 80. Those next to the 64-bit maximum are there
    // for a bound written as offset + 4 <= size, whose sum overflows and may then look small
    // enough.
    const std::array<Outside, 8> outside{{
        {SmallGridBytes - 3, "runs one byte past the end"},
        {SmallGridBytes, "at the end"},
        {1 << 20, "far past the end"},
        {-1, "negative"},
        {-4, "negative by a record"},
        {std::numeric_limits<std::int64_t>::min(), "the lowest offset"},
        {Max, "offset + 4 overflows"},
        {Max - 3, "offset + 4 just overflows"},
    }};
    for (const Outside& c : outside) {
        std::array<std::byte, 4> record{};
        EXPECT_FALSE(reader.ReadAt(c.Offset, record)) << c.Why;
        EXPECT_FALSE(reader.ReadRecord(c.Offset, record)) << c.Why;
    }
    // A read of no bytes is allowed up to and including offset 80, where a read of even one byte
    // is refused.
    EXPECT_TRUE(reader.ReadAt(SmallGridBytes, std::span<std::byte>{})) << "nothing to read at the end";
}

TEST_P(ReadersTest, RefusesAFolder) {
    const OpenResult opened = Open(dir_.Path().string());
    EXPECT_EQ(opened.Reader, nullptr);
    EXPECT_EQ(opened.Failure, OpenFailure::Folder);
}

TEST_P(ReadersTest, RefusesAMissingFile) {
    const OpenResult opened = Open(dir_.File("no-such-grid.dne"));
    EXPECT_EQ(opened.Reader, nullptr);
    EXPECT_EQ(opened.Failure, OpenFailure::Missing);
    // An empty path counts as a missing file and has no reason of its own.
    EXPECT_EQ(Open("").Failure, OpenFailure::Missing);
}

TEST_P(ReadersTest, RefusesAFifoWithoutWaitingForAWriter) {
    const std::string path = dir_.File("pipe");
    // Opening a pipe for reading normally waits until something opens it for writing. Nothing does
    // so here, and a reader that opened it in the plain way would hang the test instead of failing
    // it.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const OpenResult opened = Open(path);
    EXPECT_EQ(opened.Reader, nullptr);
    EXPECT_EQ(opened.Failure, OpenFailure::NotRegular);
}

TEST_P(ReadersTest, RefusesAFileWithoutReadPermission) {
    const std::string path = WriteSmallGrid("locked.dne");
    std::filesystem::permissions(path, std::filesystem::perms::none);
    if (::access(path.c_str(), R_OK) == 0) {
        GTEST_SKIP() << "this user reads files whatever their permissions (root)";
    }
    const OpenResult opened = Open(path);
    EXPECT_EQ(opened.Reader, nullptr);
    EXPECT_EQ(opened.Failure, OpenFailure::NoPermission);
}

TEST_P(ReadersTest, OtherFailuresCarryTheSystemReason) {
    // A path through a regular file: ENOTDIR, which has no reason of its own.
    const std::string path = WriteSmallGrid("plain.dne") + "/inner.dne";
    const OpenResult opened = Open(path);
    EXPECT_EQ(opened.Reader, nullptr);
    EXPECT_EQ(opened.Failure, OpenFailure::System);
    EXPECT_EQ(opened.SystemError, ENOTDIR);
}

TEST_P(ReadersTest, AnEmptyFileIsAReaderOfSizeZero) {
    const std::string path = dir_.File("empty.dne");
    test::WriteBytes(path, "");
    OpenResult opened = Open(path);
    ASSERT_NE(opened.Reader, nullptr) << static_cast<int>(opened.Failure);
    // Emptiness is not an open failure. It shows at the first read of the header, so callers have
    // to check that read.
    EXPECT_EQ(opened.Reader->Size(), 0);
    std::array<std::byte, 32> head{};
    EXPECT_FALSE(opened.Reader->ReadAt(0, head));
    EXPECT_TRUE(opened.Reader->ReadAt(0, std::span<std::byte>{}));
}

TEST_P(ReadersTest, AFileRemovedAfterOpeningStaysReadable) {
    const std::string path = WriteSmallGrid("removed.dne");
    OpenResult opened = Open(path);
    ASSERT_NE(opened.Reader, nullptr) << static_cast<int>(opened.Failure);
    // The system keeps a removed file's contents for as long as a descriptor to it is open, which
    // is what the positioned reader relies on; the in-memory one has its bytes already.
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

// The last argument makes each kind's name part of the test names, so the names have to be unique
// and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(BothReaders, ReadersTest,
                         ::testing::Values(ReaderKind{"Pread", &OpenPreadReader},
                                           ReaderKind{"InMemory", &OpenInMemoryReader}),
                         [](const ::testing::TestParamInfo<ReaderKind>& info) { return info.param.Name; });

TEST(PreadReaderTest, AFileCutShortAfterOpeningFailsCleanly) {
    // The size is taken at open; a read of bytes that have since gone reports failure, not stale data.
    test::TempDir dir;
    const std::string path = dir.File("cut.dne");
    test::WriteGrid(path, test::SmallGridHeader(), test::SmallGridCodes);
    OpenResult opened = OpenPreadReader(path);
    ASSERT_NE(opened.Reader, nullptr) << static_cast<int>(opened.Failure);
    // 40 bytes leave the header and two nodes. The read at 32 still finds its record, and the one
    // at 76 is within the size known from the open but past the new end.
    std::filesystem::resize_file(path, 40);
    std::array<std::byte, 4> record{};
    EXPECT_TRUE(opened.Reader->ReadAt(32, record));
    EXPECT_FALSE(opened.Reader->ReadAt(SmallGridBytes - 4, record));
}

// The in-memory reader holds the bytes it read at open: a file cut short or rewritten later, even inside the
// last page, changes nothing that it reads, and a large file gets the positioned reader instead.
TEST(InMemoryReaderTest, AFileCutShortOrRewrittenAfterOpeningIsReadAsItWas) {
    test::TempDir dir;
    const std::string path = dir.File("cut.dne");
    test::WriteGrid(path, test::SmallGridHeader(), test::SmallGridCodes);
    OpenResult opened = OpenInMemoryReader(path);
    ASSERT_NE(opened.Reader, nullptr) << static_cast<int>(opened.Failure);
    // Two changes in turn: first the file is cut, then its remaining bytes become zeros. Node (3,
    // 4) is then nowhere in the file, so the 304 below can only come from the reader's own copy.
    std::filesystem::resize_file(path, 40);
    test::WriteBytes(path, std::string(40, '\0'));
    std::array<std::byte, 4> record{};
    ASSERT_TRUE(opened.Reader->ReadAt(SmallGridBytes - 4, record));
    EXPECT_EQ(DecodeNode(record).DeCode, 304);
    EXPECT_EQ(opened.Reader->Size(), SmallGridBytes);
}

TEST(InMemoryReaderTest, ReadsBytesHandedToIt) {
    std::vector<std::byte> bytes(8);
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        // Byte k holds k + 1, so a read at offset 5 has to start with 6.
        bytes[k] = static_cast<std::byte>(k + 1);
    }
    MemoryRecordReader reader(std::move(bytes));
    std::array<std::byte, 3> out{};
    ASSERT_TRUE(reader.ReadAt(5, out));
    EXPECT_EQ(out[0], std::byte{6});
    EXPECT_EQ(out[2], std::byte{8});
    // 6 + 3 = 9 passes the 8 bytes by one, as does 5 + 4 for the fixed-size read below.
    EXPECT_FALSE(reader.ReadAt(6, out));
    EXPECT_EQ(reader.Size(), 8);
    std::array<std::byte, 4> record{};
    ASSERT_TRUE(reader.ReadRecord(4, record));
    EXPECT_EQ(record[0], std::byte{5});
    EXPECT_EQ(record[3], std::byte{8});
    EXPECT_FALSE(reader.ReadRecord(5, record));
    // Three bytes minus a record of four is below zero, which a bound kept in an unsigned type
    // would turn into a huge limit.
    MemoryRecordReader tiny(std::vector<std::byte>(3));
    EXPECT_FALSE(tiny.ReadRecord(0, record)) << "fewer bytes than one record";
}

} // namespace
} // namespace hte::test
