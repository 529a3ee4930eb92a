// The point layer of htrs-egsa-convert --format as the converter sees it: a stream buffer that takes the
// run's CSV rows, made by a module of its own (htrs-egsa-point-layer.so, with GDAL) that the converter loads
// only when a layer is asked for, so that a CSV run starts without GDAL's hundred libraries.
#pragma once

#include "gis/LayerForms.h"

#include <cstdint>
#include <memory>
#include <streambuf>
#include <string>

namespace hte::gis {

class PointLayerSink : public std::streambuf {
public:
    // Creates the dataset in its temporary folder, once none of the files it would write is the input or
    // the grid. Empty on success, else the reason.
    virtual std::string Open(const std::string& inputPath, const std::string& gridPath) = 0;
    // Takes the last record, closes the dataset and puts it in place. Empty on success, else the reason.
    virtual std::string Commit() = 0;
    // Why the rows could not be written, once the stream has failed.
    virtual const std::string& Problem() const = 0;
    // The rows that are not ok and that a DXF, FlatGeobuf or GPX file could not hold (none has a feature
    // without a position).
    virtual std::uint64_t LeftOut() const = 0;
};

// The writer of the format's point layer at target, from the module beside the program
// (<program's folder>/../LIBDIR/htrs-egsa/htrs-egsa-point-layer.so); nullptr, with the reason in problem,
// when the module or GDAL's library cannot be loaded.
std::unique_ptr<PointLayerSink> LoadPointLayerWriter(const LayerFormat& format, engine::InputForm to,
                                                     const std::string& target, std::string& problem);

// The module's entries, by these names: one makes a writer, the other has the module note its temporary
// files in the program's table (cli/OutputFile.h), so that a signal removes them.
using NewPointLayerWriterFunction = PointLayerSink* (*)(const char* format, int to, const char* target);
inline constexpr const char* NewPointLayerWriterName = "HteNewPointLayerWriter";
using ShareTemporaryTableFunction = void (*)(int (*note)(const char*, int), void (*forget)(int));
inline constexpr const char* ShareTemporaryTableName = "HteShareTemporaryTable";

} // namespace hte::gis
