// Nothing is lost in a batch: a large input mixing good points, bad numbers, empty fields, 1 MB lines,
// invalid UTF-8, NUL bytes, CRLF line ends, comments and points outside the grid gives exactly one CSV row
// per input point, in input order, each with its status, and a "line N:" report for each point that is not
// ok. The same input through four workers gives the same bytes.
#include "apps/convert/ConvertCommand.h"
#include "batch/Batch.h"
#include "tests/support/GridFixture.h"

#include <gtest/gtest.h>

#include <map>

#include <sstream>
#include <string>
#include <vector>

using namespace hte::batch;
using namespace hte::survey;

namespace hte::test {
namespace {

using batch::BatchOptions;

struct Expected {
    std::string IdPrefix; // the row's id starts with this (odd bytes after it are replaced)
    std::string Status;
    std::uint64_t Line = 0;
};

// Splits one RFC 4180 record off the front of text; false when it is not well formed.
bool SplitRecord(std::string_view text, std::vector<std::string>& fields, std::size_t& used) {
    fields.assign(1, std::string());
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c != '"') {
                fields.back() += c;
            } else if (i + 1 < text.size() && text[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else if (c == '\n') {
            used = i + 1;
            return true;
        } else if (c == '\r') {
            return false;
        } else {
            fields.back() += c;
        }
    }
    return false;
}

// Well-formed UTF-8 without NUL (overlongs, surrogates and code points past U+10FFFF refused).
bool ValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t n = 0;
        std::uint32_t cp = 0;
        if (b == 0) {
            return false;
        } else if (b < 0x80) {
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            n = 1;
            cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            n = 2;
            cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            n = 3;
            cp = b & 0x07;
        } else {
            return false;
        }
        for (std::size_t k = 1; k <= n; ++k) {
            if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        const std::uint32_t min[] = {0, 0x80, 0x800, 0x10000};
        if (cp < min[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += n + 1;
    }
    return true;
}

class BatchNothingLost : public testing::Test {
protected:
    void SetUp() override {
        gridPath_ = dir_.File("grid.dne");
        test::WriteGrid(gridPath_, test::SmallGridHeader(), test::SmallGridCodes);
        BuildInput();
    }

    // Appends one input line; when it holds a point, the row it must give.
    void Add(const std::string& text, const std::string& end = "\n") {
        input_ += text + end;
        ++line_;
    }
    void AddPoint(const std::string& id, const std::string& rest, const std::string& status,
                  const std::string& end = "\n") {
        Add(id + rest, end);
        expected_.push_back({id.substr(0, 7), status, line_});
    }

    void BuildInput() {
        Add("id,E,N,H");
        for (int k = 0; k < 6000; ++k) {
            char id[16];
            std::snprintf(id, sizeof id, "p%06d", k);
            // Points inside the 3 x 4 grid (E 400000 to 406000, N 2100000 to 2104000), spread over its cells.
            const std::string e = std::to_string(400001 + (k * 37) % 5998) + ".25";
            const std::string n = std::to_string(2100001 + (k * 53) % 3998) + ".5";
            switch (k % 12) {
            case 0:
                AddPoint(id, "," + e + "," + n + ",100", "ok");
                break;
            case 1:
                AddPoint(id, ";" + e + ";" + n + ";0", "ok", "\r\n");
                break;
            case 2:
                AddPoint(id, "," + e + ",4O1000,0", "bad-input");
                break; // letter O for a zero
            case 3:
                AddPoint(id, ",," + n + ",0", "bad-input");
                break;
            case 4:
                AddPoint(std::string(id) + "\xff\xfe", "," + e + "," + n + ",1", "ok");
                break;
            case 5:
                AddPoint(std::string(id) + std::string("\0nul", 4), "," + e + "," + n + ",1", "ok");
                break;
            case 6:
                AddPoint(id, ",300000," + n + ",0", "out-of-grid");
                break;
            case 7:
                if (k % 24 == 7) {
                    AddPoint(id, "," + e + ",2500000,0", "out-of-grid");
                } else {
                    AddPoint(id, ",1e999," + n + ",0", "bad-input"); // a number too large for a double
                }
                break;
            case 8:
                AddPoint(id, ",0," + n + ",0", "zero-input");
                break;
            case 9:
                Add("# comment " + std::string(id));
                Add("   \t");
                ++blank_;
                AddPoint(id, "\t" + e + "\t" + n + "\t5", "ok");
                break;
            case 10:
                AddPoint(id, "," + e + "," + n, "ok");
                ++twoD_;
                break; // two numbers only: a 2D point, H = 0
            case 11:
                if (k % 1200 == 11) {
                    // A 1 MB line: one bad-input row, and reading goes on after it.
                    Add(std::string(id) + "," + std::string(1 << 20, '7') + "," + n + ",0");
                    expected_.push_back({"", "bad-input", line_});
                } else {
                    AddPoint(id, ",\"" + e + "\"," + n + ",2", "ok");
                }
                break;
            }
        }
        Add("last,403000,2101000,7", ""); // no line end after the last line
        expected_.push_back({"last", "ok", line_});
    }

    int Run(int threads, std::string& out, std::string& err) {
        BatchOptions options;
        options.GridPath = gridPath_;
        options.From = engine::InputForm::Tm07;
        options.Threads = threads;
        std::istringstream in(input_);
        std::ostringstream o;
        std::ostringstream e;
        const int status = batch::RunBatch(options, in, o, e);
        out = o.str();
        err = e.str();
        return status;
    }

    test::TempDir dir_;
    std::string gridPath_;
    std::string input_;
    std::uint64_t line_ = 0;
    std::vector<Expected> expected_;
    std::uint64_t twoD_ = 0;
    std::uint64_t blank_ = 0;
};

TEST_F(BatchNothingLost, EveryPointGivesOneRowInOrderWithItsStatus) {
    ASSERT_GT(expected_.size(), 5000U);
    std::string out;
    std::string err;
    EXPECT_EQ(Run(1, out, err), 1) << "some points are not ok";

    std::vector<std::string> fields;
    std::size_t at = 0;
    std::size_t used = 0;
    ASSERT_TRUE(SplitRecord(out, fields, used));
    ASSERT_EQ(fields.front(), "id");
    ASSERT_EQ(fields.back(), "status");
    const std::size_t columns = fields.size();
    at = used;

    std::size_t row = 0;
    std::string wantReports;
    while (at < out.size()) {
        ASSERT_TRUE(SplitRecord(std::string_view(out).substr(at), fields, used)) << "row " << row;
        at += used;
        ASSERT_LT(row, expected_.size()) << "more rows than points";
        const Expected& want = expected_[row];
        SCOPED_TRACE("row " + std::to_string(row) + ", input line " + std::to_string(want.Line));
        ASSERT_EQ(fields.size(), columns);
        EXPECT_EQ(fields.back(), want.Status);
        EXPECT_EQ(fields.front().substr(0, want.IdPrefix.size()), want.IdPrefix);
        EXPECT_TRUE(ValidUtf8(fields.front())) << "the id is written as valid UTF-8 without NUL";
        if (want.Status == "ok") {
            for (std::size_t c = 1; c + 1 < columns; ++c) {
                EXPECT_FALSE(fields[c].empty()) << "column " << c << " of an ok row";
            }
        } else {
            wantReports += "line " + std::to_string(want.Line) + ": ";
        }
        ++row;
    }
    EXPECT_EQ(row, expected_.size()) << "every point gives a row";

    // The grid named first, the header noted, the first id that is not UTF-8 (line 6, "p000004\xff\xfe")
    // noted once; one report per point that is not ok, naming its line, in input order; the summary last.
    std::map<std::string, std::uint64_t> statuses;
    for (const Expected& want : expected_) {
        ++statuses[want.Status];
    }
    const std::vector<std::string> wantNotes{
        "htrs-egsa-convert: grid " + gridPath_ +
            ": 3 rows x 4 columns, 2000 m apart; TM07 E 400000 to 406000 m, N 2100000 to 2104000 m",
        "htrs-egsa-convert: line 1 taken as the header (no field is a number)",
        "htrs-egsa-convert: line 6: the byte at column 8 is not UTF-8 (such bytes are written as U+FFFD); "
        "for a file in the "
        "Windows Greek code page try --encoding cp1253, for ISO 8859-7 --encoding iso-8859-7",
        "htrs-egsa-convert: " + std::to_string(expected_.size()) +
            " points read: " + std::to_string(statuses["ok"]) + " ok, " +
            std::to_string(statuses["out-of-grid"]) + " out-of-grid, " +
            std::to_string(statuses["bad-input"]) + " bad-input, " + std::to_string(statuses["zero-input"]) +
            " zero-input, " + std::to_string(statuses["non-finite"]) + " non-finite; " +
            std::to_string(twoD_) + " 2D points given H = 0; header line 1 skipped; " +
            std::to_string(blank_) + " blank lines skipped"};
    std::vector<std::string> gotNotes;
    std::string gotReports;
    std::istringstream reports(err);
    for (std::string report; std::getline(reports, report);) {
        if (report.starts_with("htrs-egsa-convert: ")) {
            EXPECT_TRUE(gotNotes.size() >= 3 || gotReports.empty()) << "the reports come after the notes";
            gotNotes.push_back(report);
        } else {
            gotReports += report.substr(0, report.find(": ") + 2);
        }
    }
    EXPECT_EQ(gotNotes, wantNotes);
    EXPECT_EQ(gotReports, wantReports);
}

TEST_F(BatchNothingLost, FourWorkersWriteTheSameBytes) {
    std::string out1;
    std::string err1;
    std::string out4;
    std::string err4;
    const int status1 = Run(1, out1, err1);
    EXPECT_EQ(Run(4, out4, err4), status1);
    EXPECT_TRUE(out4 == out1) << "the output of four workers differs from one worker's";
    EXPECT_TRUE(err4 == err1);
}

} // namespace
} // namespace hte::test
