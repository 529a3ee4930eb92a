/*
 * Writes grid files of any shape, whole, lengthened or cut short, into folders that vanish with
 * their TempDir. WriteGrid encodes the header and every node into one string, adjusts its length,
 * and hands it to WriteBytes. The two small-grid functions supply a header and node codes that fit
 * together.
 */
#include "tests/support/GridFixture.h"

#include "grid/GridFile.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <random>
#include <stdexcept>
#include <unistd.h>

using namespace hte::grid;

namespace hte::test {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("hte-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Removes what an earlier process with the same id may have left; the counter separates
    // folders within one process, as in hte-test-4711-0 and hte-test-4711-1.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open also ends here, since it leaves the stream in a failed state.
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

void WriteGrid(const std::string& path, const GridHeader& header,
               const std::function<NodeCodes(int row, int col)>& codes, std::int64_t extraBytes) {
    std::string bytes;
    const auto head = EncodeHeader(header);
    bytes.append(reinterpret_cast<const char*>(head.data()), head.size());
    for (int row = 1; row <= header.RowCount; ++row) {
        for (int col = 1; col <= header.ColCount; ++col) {
            const NodeCodes c = codes(row, col);
            const auto rec = EncodeNode(NodeRecord{c.DnCode, c.DeCode});
            bytes.append(reinterpret_cast<const char*>(rec.data()), rec.size());
        }
    }
    if (extraBytes >= 0) {
        bytes.append(static_cast<std::size_t>(extraBytes), '\0');
    } else {
        // Cutting more bytes than there are gives an empty file.
        bytes.resize(bytes.size() -
                     std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(-extraBytes)));
    }
    WriteBytes(path, bytes);
}

GridHeader SmallGridHeader() {
    return GridHeader{3, 4, 2000.0, 2100000.0, 400000.0};
}

NodeCodes SmallGridCodes(int row, int col) {
    // Node (2, 3) gives -23 and 203, node (3, 2) gives -32 and 302, so swapped indices show.
    return NodeCodes{static_cast<std::int16_t>(-(10 * row + col)),
                     static_cast<std::int16_t>(100 * row + col)};
}

} // namespace hte::test
