// The grid as every command of the tools loads it: the whole file read once into memory, its header checked
// with the window's rules and one more (an extent that a real grid can have), and every refusal given as
// an English reason that names the file.
#pragma once

#include "grid/GridHeader.h"
#include "grid/Readers.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hte::grid {

struct ToolGrid {
    std::shared_ptr<RecordReader> Reader; // safe to share between threads: reads change nothing
    GridHeader Header;
    std::int64_t Size = 0; // bytes
};

// Empty on success; else why the file cannot be used, naming it ("cannot open g.dne: No such file or
// directory", "g.dne is not a valid grid: the file is shorter than its header says: 40 bytes, needs 80").
std::string LoadToolGrid(const std::string& path, ToolGrid& grid);
// The same for a file already read into memory (the browser edition's grid), named name in the reasons.
std::string LoadToolGrid(const std::string& name, std::shared_ptr<const std::vector<std::byte>> bytes,
                         ToolGrid& grid);
// The checks of both, on an open reader of the file named path.
std::string TakeToolGrid(const std::string& path, std::unique_ptr<RecordReader> reader, ToolGrid& grid);

// A reader of its own over a loaded grid, for one more Application; every read goes to the shared reader.
std::unique_ptr<RecordReader> ShareReader(std::shared_ptr<RecordReader> reader);

} // namespace hte::grid
