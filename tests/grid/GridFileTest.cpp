// Decoding of the grid file's header and node records, the header check and record offsets.
#include "grid/GridFile.h"

#include "tests/support/GridFixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using namespace hte::grid;

namespace hte::test {
namespace {

// Checks the binary layout of a grid file: a 32-byte header, then 4-byte node records row by row,
// all little-endian. Bytes turns literal numbers into the std::byte arrays that DecodeNode and
// DecodeHeader take, and the encoders must give the same bytes back. NodeOffset and CheckHeader
// are tried with plain numbers, without a file, up to the limits of their integer types.
// ReadNodeTest then joins the parts: it writes a grid into a temporary folder, opens it and reads
// nodes by row and column, both counted from 1.
template <std::size_t N> std::array<std::byte, N> Bytes(const std::array<unsigned, N>& values) {
    std::array<std::byte, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        out[i] = static_cast<std::byte>(values[i]);
    }
    return out;
}

TEST(GridFileTest, NodeBytesFromTheFileFormatExample) {
    // 0xFE 0xFF is -2 (-0.0002 m), 0x0A 0x00 is 10 (0.001 m); the northing code comes first.
    const auto bytes = Bytes<4>({0xFE, 0xFF, 0x0A, 0x00});
    const NodeRecord node = DecodeNode(bytes);
    EXPECT_EQ(node.DnCode, -2);
    EXPECT_EQ(node.DeCode, 10);
    EXPECT_EQ(EncodeNode(node), bytes);
}

TEST(GridFileTest, NodeCodesAtTheInt16Extremes) {
    // The low byte comes first: 00 80 is 0x8000, which is -32768, and FF 7F is 0x7FFF, which is
    // 32767. Swapped bytes or an unsigned reading would give other numbers.
    const auto bytes = Bytes<4>({0x00, 0x80, 0xFF, 0x7F});
    const NodeRecord node = DecodeNode(bytes);
    EXPECT_EQ(node.DnCode, std::numeric_limits<std::int16_t>::min());
    EXPECT_EQ(node.DeCode, std::numeric_limits<std::int16_t>::max());
    EXPECT_EQ(EncodeNode(node), bytes);
}

TEST(GridFileTest, HeaderDecodedFromHandWrittenBytes) {
    // RowCount 250 (0xFA), ColCount -2 (two's complement), Spacing 2000.0 = 0x409F400000000000,
    // OriginNorth 2100000.0 = 0x4140059000000000, OriginEast 400000.0 = 0x41186A0000000000.
    const auto bytes = Bytes<32>({0xFA, 0x00, 0x00, 0x00, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00,
                                  0x00, 0x00, 0x40, 0x9F, 0x40, 0x00, 0x00, 0x00, 0x00, 0x90, 0x05,
                                  0x40, 0x41, 0x00, 0x00, 0x00, 0x00, 0x00, 0x6A, 0x18, 0x41});
    const GridHeader header = DecodeHeader(bytes);
    EXPECT_EQ(header.RowCount, 250);
    // Decoding keeps a senseless count as it stands; refusing it is CheckHeader's work.
    EXPECT_EQ(header.ColCount, -2);
    EXPECT_EQ(header.Spacing, 2000.0);
    EXPECT_EQ(header.OriginNorth, 2100000.0); // stored before the easting origin
    EXPECT_EQ(header.OriginEast, 400000.0);
    EXPECT_EQ(EncodeHeader(header), bytes);
}

TEST(GridFileTest, HeaderRoundTripKeepsEveryBit) {
    // These are values that a detour through another type could spoil: the lowest and highest
    // counts, negative zero, the smallest denormal, an infinity and a NaN.
    const std::vector<GridHeader> headers = {
        test::SmallGridHeader(),
        GridHeader{std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), -0.0,
                   std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::infinity()},
        GridHeader{0x01020304, -1, std::numeric_limits<double>::quiet_NaN(), 1e300, -1234.5678},
    };
    for (const GridHeader& in : headers) {
        const auto bytes = EncodeHeader(in);
        const GridHeader out = DecodeHeader(bytes);
        EXPECT_EQ(out.RowCount, in.RowCount);
        EXPECT_EQ(out.ColCount, in.ColCount);
        // Compared as bits because a NaN is unequal to itself and -0.0 equals 0.0: a plain
        // comparison would fail on the one and miss a lost sign on the other.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(out.Spacing), std::bit_cast<std::uint64_t>(in.Spacing));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(out.OriginNorth),
                  std::bit_cast<std::uint64_t>(in.OriginNorth));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(out.OriginEast), std::bit_cast<std::uint64_t>(in.OriginEast));
    }
    // The northing origin occupies bytes 16..23, the easting origin bytes 24..31.
    const auto bytes = EncodeHeader(GridHeader{2, 2, 2000.0, 1.0, 0.0});
    // The sign and exponent of a double are in its last bytes here, so the northing's 1.0 shows in
    // bytes 22 and 23; with the two origins swapped it would show in 30 and 31.
    EXPECT_EQ(bytes[22], std::byte{0xF0}); // 1.0 = 0x3FF0000000000000
    EXPECT_EQ(bytes[23], std::byte{0x3F});
    EXPECT_EQ(bytes[30], std::byte{0x00});
    EXPECT_EQ(bytes[31], std::byte{0x00});
}

TEST(GridFileTest, NodeOffsets) {
    const GridHeader fiveColumns{4, 5, 2000.0, 0.0, 0.0};
    // Node (row, col) starts at 32 + 4 * ((row - 1) * ColCount + col - 1), so one column further
    // adds 4 bytes and one row further adds 4 * ColCount.
    EXPECT_EQ(NodeOffset(fiveColumns, 1, 1), 32);
    EXPECT_EQ(NodeOffset(fiveColumns, 1, 2), 36);
    EXPECT_EQ(NodeOffset(fiveColumns, 2, 3), 60); // 32 + 4 * (1 * 5 + 2)
    EXPECT_EQ(NodeOffset(fiveColumns, 4, 5), 32 + 4 * 19);

    // Beyond 2^31 the offset is still exact: 32 + 4 * (29999 * 30000 + 29999) = 3,600,000,028.
    const GridHeader large{30000, 30000, 2000.0, 0.0, 0.0};
    EXPECT_EQ(NodeOffset(large, 30000, 30000), std::int64_t{3600000028});
    const GridHeader wide{2, std::numeric_limits<std::int32_t>::max(), 2000.0, 0.0, 0.0};
    // The node index alone, 4,294,967,293, is nearly twice what a signed 32-bit number holds; the
    // offset is 17,179,869,204.
    EXPECT_EQ(NodeOffset(wide, 2, std::numeric_limits<std::int32_t>::max()),
              32 + 4 * (std::int64_t{2147483647} + 2147483646));
}

TEST(GridFileTest, NodeOffsetOutsideThe64BitRangeIsRefused) {
    constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t Min = std::numeric_limits<std::int32_t>::min();
    const GridHeader huge{Max, Max, 2000.0, 0.0, 0.0};
    EXPECT_EQ(NodeOffset(huge, Max, Max), -1); // 4 * ~2^62 does not fit 64 bits
    // (Min - 1) * Max is about -2^62, and four times that falls below the 64-bit range as well.
    EXPECT_EQ(NodeOffset(huge, Min, Min), -1);
    // 32 + 4 * (-1 * 2147483647) = -8,589,934,556 fits 64 bits, so any negative result will do
    // here and not only -1. The record readers refuse negative offsets.
    EXPECT_LT(NodeOffset(huge, 0, 1), 0); // a row south of the grid lies before the header
}

// One line of the table for CheckHeader. FileSize is a plain number and no file is written, so
// sizes far beyond any disk can be tried.
struct CheckCase {
    const char* Name;
    GridHeader Header;
    std::int64_t FileSize;
    HeaderCheck Expected;
};

TEST(GridFileTest, CheckHeaderTable) {
    constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double Inf = std::numeric_limits<double>::infinity();
    constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t Min = std::numeric_limits<std::int32_t>::min();
    const std::int64_t small = 32 + 4 * 3 * 4; // the 3 x 4 grid's exact length
    // Takes the spacing first, although GridHeader starts with the counts. The origins are the
    // same in every case because they are not what is judged here.
    const auto with = [](double spacing, std::int32_t rows, std::int32_t cols) {
        return GridHeader{rows, cols, spacing, 2100000.0, 400000.0};
    };
    // The spacing is judged before the counts, as the case with both wrong shows. The cases for
    // TooLarge claim the largest file size there is, so that shortness cannot be the reason. Some
    // counts are chosen for their product: -3 * -4 = 12 looks valid, and 65536 * 65536 = 2^32
    // becomes 0 in 32 bits.
    const CheckCase cases[] = {
        {"exact length", with(2000.0, 3, 4), small, HeaderCheck::Ok},
        {"longer file", with(2000.0, 3, 4), small + 1000, HeaderCheck::Ok},
        {"one byte short", with(2000.0, 3, 4), small - 1, HeaderCheck::FileTooShort},
        {"header only", with(2000.0, 3, 4), 32, HeaderCheck::FileTooShort},
        {"empty file", with(2000.0, 2, 2), 0, HeaderCheck::FileTooShort},
        {"negative size", with(2000.0, 2, 2), -1, HeaderCheck::FileTooShort},
        {"smallest grid", with(2000.0, 2, 2), 48, HeaderCheck::Ok},
        {"spacing NaN", with(Nan, 3, 4), small, HeaderCheck::WrongSpacing},
        {"spacing +inf", with(Inf, 3, 4), small, HeaderCheck::WrongSpacing},
        {"spacing -inf", with(-Inf, 3, 4), small, HeaderCheck::WrongSpacing},
        {"spacing 0", with(0.0, 3, 4), small, HeaderCheck::WrongSpacing},
        {"spacing -2000", with(-2000.0, 3, 4), small, HeaderCheck::WrongSpacing},
        {"spacing 1000", with(1000.0, 3, 4), small, HeaderCheck::WrongSpacing},
        {"spacing 1999.9999999", with(1999.9999999, 3, 4), small, HeaderCheck::WrongSpacing},
        {"spacing 2000.0000001", with(2000.0000001, 3, 4), small, HeaderCheck::WrongSpacing},
        {"spacing next double above 2000", with(std::nextafter(2000.0, 3000.0), 3, 4), small,
         HeaderCheck::WrongSpacing},
        {"spacing checked before counts", with(1000.0, 0, 0), 0, HeaderCheck::WrongSpacing},
        {"rows 0", with(2000.0, 0, 4), small, HeaderCheck::TooFewNodes},
        {"rows 1", with(2000.0, 1, 4), small, HeaderCheck::TooFewNodes},
        {"rows -1", with(2000.0, -1, 4), small, HeaderCheck::TooFewNodes},
        {"rows INT32_MIN", with(2000.0, Min, 4), small, HeaderCheck::TooFewNodes},
        {"columns 0", with(2000.0, 3, 0), small, HeaderCheck::TooFewNodes},
        {"columns 1", with(2000.0, 3, 1), small, HeaderCheck::TooFewNodes},
        {"columns -1", with(2000.0, 3, -1), small, HeaderCheck::TooFewNodes},
        {"both negative (product positive)", with(2000.0, -3, -4), small, HeaderCheck::TooFewNodes},
        {"rows INT32_MAX", with(2000.0, Max, 2), std::numeric_limits<std::int64_t>::max(),
         HeaderCheck::TooLarge},
        {"columns INT32_MAX", with(2000.0, 2, Max), std::numeric_limits<std::int64_t>::max(),
         HeaderCheck::TooLarge},
        {"product overflows 32 bits", with(2000.0, 65536, 65536), std::numeric_limits<std::int64_t>::max(),
         HeaderCheck::TooLarge},
        {"product overflows 64 bits once scaled", with(2000.0, Max, Max),
         std::numeric_limits<std::int64_t>::max(), HeaderCheck::TooLarge},
    };
    for (const CheckCase& c : cases) {
        EXPECT_EQ(CheckHeader(c.Header, c.FileSize), c.Expected) << c.Name;
    }
}

TEST(GridFileTest, CheckHeaderAtTheSizeLimit) {
    // (2^31 - 1 - 32) / 4 = 536,870,903 = 311 * 1,726,273 nodes end at byte 2,147,483,644; one more row
    // passes 2^31 - 1.
    const GridHeader fits{311, 1726273, 2000.0, 0.0, 0.0};
    // Three bytes of the limit stay unused here, because another 4-byte node would end at
    // 2,147,483,648, one byte past 2^31 - 1. That is the grid tried as oneOver below.
    EXPECT_EQ(CheckHeader(fits, 2147483644), HeaderCheck::Ok);
    EXPECT_EQ(CheckHeader(fits, 2147483643), HeaderCheck::FileTooShort);
    const GridHeader tooMany{312, 1726273, 2000.0, 0.0, 0.0};
    EXPECT_EQ(CheckHeader(tooMany, std::numeric_limits<std::int64_t>::max()), HeaderCheck::TooLarge);
    // 2 x 268,435,452 = 536,870,904 nodes: one node more than fits.
    const GridHeader oneOver{2, 268435452, 2000.0, 0.0, 0.0};
    EXPECT_EQ(CheckHeader(oneOver, std::numeric_limits<std::int64_t>::max()), HeaderCheck::TooLarge);
}

class ReadNodeTest : public ::testing::Test {
protected:
    // googletest makes a new fixture object for each test, so each test gets a folder of its own.
    test::TempDir dir_;
};

TEST_F(ReadNodeTest, ReadsEachNodeOfTheSmallGrid) {
    const std::string path = dir_.File("small.dne");
    const GridHeader header = test::SmallGridHeader();
    test::WriteGrid(path, header, test::SmallGridCodes);
    OpenResult opened = OpenPreadReader(path);
    // ASSERT rather than EXPECT, since the reader is dereferenced next; the failure's number is
    // printed to tell why the open did not work.
    ASSERT_NE(opened.Reader, nullptr) << static_cast<int>(opened.Failure);
    for (int row = 1; row <= header.RowCount; ++row) {
        for (int col = 1; col <= header.ColCount; ++col) {
            const auto node = ReadNode(*opened.Reader, header, row, col);
            ASSERT_TRUE(node.has_value()) << row << "," << col;
            // The codes depend on the position, so a swap of row and column or of the two codes in
            // a record shows as a wrong value.
            const test::NodeCodes expected = test::SmallGridCodes(row, col);
            EXPECT_EQ(node->DnCode, expected.DnCode) << row << "," << col;
            EXPECT_EQ(node->DeCode, expected.DeCode) << row << "," << col;
        }
    }
}

TEST_F(ReadNodeTest, RefusesNodesOutsideTheGridAndShortFiles) {
    const std::string path = dir_.File("short.dne");
    const GridHeader header = test::SmallGridHeader();
    // The file is 79 bytes long. The last record starts at 32 + 4 * 11 = 76 and would need 80,
    // while node (3, 3) ends at 76 and can still be read.
    test::WriteGrid(path, header, test::SmallGridCodes, -1); // last record cut by one byte
    OpenResult opened = OpenPreadReader(path);
    ASSERT_NE(opened.Reader, nullptr) << static_cast<int>(opened.Failure);
    RecordReader& reader = *opened.Reader;
    EXPECT_FALSE(ReadNode(reader, header, 0, 1).has_value());
    EXPECT_FALSE(ReadNode(reader, header, 1, 0).has_value());
    // Column 5 gives offset 32 + 4 * 4 = 48, which is inside the file, so the refusal has to come
    // from the header's counts and not from the reader.
    EXPECT_FALSE(ReadNode(reader, header, 1, 5).has_value()); // would be node (2, 1)'s record
    EXPECT_FALSE(ReadNode(reader, header, 4, 1).has_value());
    EXPECT_FALSE(ReadNode(reader, header, 3, 4).has_value()); // the cut record
    EXPECT_TRUE(ReadNode(reader, header, 3, 3).has_value());
}

} // namespace
} // namespace hte::test
