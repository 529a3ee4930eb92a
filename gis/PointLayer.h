// The converter's rows as a point layer (htrs-egsa-convert --format): each CSV row of the run becomes a
// feature with every column as an attribute and, when its status is ok, a point at the target form's
// columns, read back from the row's own text; a row that is not ok becomes a feature without geometry that
// keeps its status, so that no point is lost. The rows arrive as the CSV text the run writes, through a
// stream buffer, one record at a time.
#pragma once

#include "gis/LayerFormats.h"
#include "gis/LayerOutput.h"
#include "gis/PointLayerSink.h"

#include <array>
#include <cstdint>
#include <memory>
#include <streambuf>
#include <string>
#include <vector>

namespace hte::gis {

class PointLayerWriter final : public PointLayerSink {
public:
    PointLayerWriter(const LayerFormat& format, engine::InputForm to, std::string target);
    ~PointLayerWriter() override;

    std::string Open(const std::string& inputPath, const std::string& gridPath) override;
    std::string Commit() override;
    const std::string& Problem() const override { return problem_; }
    std::uint64_t LeftOut() const override { return withoutPlace_; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;

private:
    bool Take(const char* text, std::size_t count);
    bool Record(const std::string& record);
    bool Header(const std::vector<std::string>& names);
    bool Row(const std::vector<std::string>& cells);

    GdalMessages messages_;
    const LayerFormat& format_;
    engine::InputForm to_;
    std::string target_;
    LayerOutput output_;
    std::unique_ptr<OGRSpatialReference> srs_;
    OGRLayer* layer_ = nullptr;
    std::string pending_;
    bool quoted_ = false;
    std::vector<OGRFieldType> types_;
    std::vector<int> fields_;        // where each column went in the layer, -1 for nowhere
    std::uint64_t withoutPlace_ = 0; // rows that are not ok, left out of a DXF file
    std::array<int, 3> coordinates_{-1, -1, -1};
    int status_ = -1;
    int id_ = -1;
    std::string problem_;
};

} // namespace hte::gis
