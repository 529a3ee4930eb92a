// The batch converter's run: input lines read in blocks, converted by one point engine per thread, and the
// rows written in input order.
#pragma once

#include "batch/PointEngine.h"

#include <iosfwd>
#include <memory>
#include <vector>

namespace hte::batch {

// One engine per thread of the options, each with the grid loaded; empty, with the reason written to err,
// when the grid cannot be loaded.
std::vector<std::unique_ptr<PointEngine>> CreateEngines(const BatchOptions& options, std::ostream& err);
// The same over a grid already loaded (options.GridPath names it in the grid line).
std::vector<std::unique_ptr<PointEngine>> CreateEngines(const BatchOptions& options,
                                                        const grid::ToolGrid& grid, std::ostream& err);

// Converts every point line of in with the engines (one per thread, from CreateEngines) and writes the CSV to
// out, the reports to err. Exit status: 0 when every point is ok, 1 when some are not, 2 when the input
// cannot be read or the output cannot be written.
int RunBatch(const BatchOptions& options, std::vector<std::unique_ptr<PointEngine>>& engines,
             std::istream& in, std::ostream& out, std::ostream& err);

// CreateEngines and RunBatch in one; 2 as well when the grid cannot be loaded.
int RunBatch(const BatchOptions& options, std::istream& in, std::ostream& out, std::ostream& err);

} // namespace hte::batch
