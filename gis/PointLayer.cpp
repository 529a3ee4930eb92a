#include "gis/PointLayer.h"

#include <array>
#include <charconv>

namespace hte::gis {

using namespace hte::cli;

using namespace hte::engine;

namespace {

// The attribute type of a column: text for the id, the status, the angles in degrees, minutes and seconds
// and the input angles as given; whole numbers for the cell's row and column; numbers for the rest.
OGRFieldType TypeOfColumn(const std::string& name) {
    if (name == "id" || name == "status" || name == "lat_in" || name == "lon_in" ||
        (name.size() > 4 && name.ends_with("_dms"))) {
        return OFTString;
    }
    if (name == "i" || name == "j") {
        return OFTInteger;
    }
    return OFTReal;
}

// The fields of one CSV record (RFC 4180: a quoted field with "" for a quote, and line ends inside it).
std::vector<std::string> SplitCsv(const std::string& record) {
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (std::size_t k = 0; k < record.size(); ++k) {
        const char c = record[k];
        if (quoted) {
            if (c == '"' && k + 1 < record.size() && record[k + 1] == '"') {
                cells.back() += '"';
                ++k;
            } else if (c == '"') {
                quoted = false;
            } else {
                cells.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            cells.emplace_back();
        } else {
            cells.back() += c;
        }
    }
    return cells;
}

} // namespace

PointLayerWriter::PointLayerWriter(const LayerFormat& format, InputForm to, std::string target)
    : format_(format), to_(to), target_(std::move(target)), output_(format, target_),
      srs_(FormSpatialReference(to, format.Geo07Only)) {}

PointLayerWriter::~PointLayerWriter() = default;

std::string PointLayerWriter::Open(const std::string& inputPath, const std::string& gridPath) {
    if (!srs_) {
        return messages_.Failure("cannot make the spatial reference of " + target_);
    }
    // The converter's -o replaces an existing file, as its CSV output does.
    const std::vector<ReadFile> reads{inputPath == "-" ? ReadFile{"standard input", "-"}
                                                       : ReadFile{"input", inputPath},
                                      ReadFile{"grid", gridPath}};
    if (std::string problem = OutputPlanProblem(format_, target_, {"points"}, true, reads);
        !problem.empty()) {
        return problem;
    }
    if (std::string problem = output_.Open(messages_, "id"); !problem.empty()) {
        return problem;
    }
    std::string problem;
    layer_ =
        output_.CreateLayer("points", wkbPoint25D, srs_.get(), IsGeographic(to_) ? 9 : 3, messages_, problem);
    if (layer_ != nullptr) {
        output_.Begin(*layer_);
    }
    return problem;
}

PointLayerWriter::int_type PointLayerWriter::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) {
        return traits_type::not_eof(c);
    }
    const char byte = traits_type::to_char_type(c);
    return Take(&byte, 1) ? c : traits_type::eof();
}

std::streamsize PointLayerWriter::xsputn(const char* text, std::streamsize count) {
    return Take(text, static_cast<std::size_t>(count)) ? count : 0;
}

// Whole records are taken from the text as it arrives: a line end outside quotes ends one.
bool PointLayerWriter::Take(const char* text, std::size_t count) {
    if (!problem_.empty()) {
        return false;
    }
    std::size_t start = 0;
    for (std::size_t k = 0; k < count; ++k) {
        if (text[k] == '"') {
            quoted_ = !quoted_;
        } else if (text[k] == '\n' && !quoted_) {
            pending_.append(text + start, k - start);
            start = k + 1;
            const bool taken = Record(pending_);
            pending_.clear();
            if (!taken) {
                return false;
            }
        }
    }
    pending_.append(text + start, count - start);
    return true;
}

bool PointLayerWriter::Record(const std::string& record) {
    const std::vector<std::string> cells = SplitCsv(record);
    return types_.empty() ? Header(cells) : Row(cells);
}

bool PointLayerWriter::Header(const std::vector<std::string>& names) {
    const std::vector<std::string> targets = TargetColumnNames(to_);
    const bool dxf = format_.Name == "dxf";
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::string& name = names[k];
        types_.push_back(TypeOfColumn(name));
        for (std::size_t t = 0; t < 3; ++t) {
            if (name == targets[t]) {
                coordinates_[t] = static_cast<int>(k);
            }
        }
        if (name == "status") {
            status_ = static_cast<int>(k);
        }
        if (name == "id") {
            id_ = static_cast<int>(k);
        }
        fields_.push_back(-1);
        if (dxf) {
            continue; // DXF keeps the id as a label, and none of the other columns
        }
        // GPX writes a real number in all its binary digits (4606988.401999999769032): there the converter's
        // own text goes in. A column that GPX has as an element of its own (ele) goes into it.
        OGRFieldDefn field(name.c_str(), format_.Name == "gpx" ? OFTString : types_.back());
        if (const int own = layer_->GetLayerDefn()->GetFieldIndex(name.c_str()); own >= 0) {
            fields_.back() = own;
            continue;
        }
        const int before = layer_->GetLayerDefn()->GetFieldCount();
        fields_.back() = before;
        if (layer_->CreateField(&field, TRUE) != OGRERR_NONE ||
            layer_->GetLayerDefn()->GetFieldCount() != before + 1) {
            problem_ = messages_.Failure("cannot create the field " + name + " in " + target_);
            return false;
        }
    }
    return true;
}

bool PointLayerWriter::Row(const std::vector<std::string>& cells) {
    OGRFeature feature(layer_->GetLayerDefn());
    const bool dxf = format_.Name == "dxf";
    for (std::size_t k = 0; k < cells.size() && k < fields_.size(); ++k) {
        if (!cells[k].empty() && fields_[k] >= 0) {
            feature.SetField(fields_[k], cells[k].c_str());
        }
    }
    const bool ok =
        status_ >= 0 && static_cast<std::size_t>(status_) < cells.size() && cells[status_] == "ok";
    std::array<double, 3> xyz{};
    bool located = ok;
    for (std::size_t t = 0; t < 3 && located; ++t) {
        const int column = coordinates_[t];
        if (column < 0 || static_cast<std::size_t>(column) >= cells.size()) {
            located = false;
            break;
        }
        const std::string& text = cells[static_cast<std::size_t>(column)];
        const auto result = std::from_chars(text.data(), text.data() + text.size(), xyz[t]);
        located = result.ec == std::errc{} && result.ptr == text.data() + text.size();
    }
    if (const int ele = feature.GetFieldIndex("ele");
        located && format_.Name == "gpx" && ele >= 0 && !feature.IsFieldSetAndNotNull(ele)) {
        feature.SetField(ele, cells[static_cast<std::size_t>(coordinates_[2])].c_str());
    }
    if (located) {
        auto point = std::make_unique<OGRPoint>(xyz[0], xyz[1], xyz[2]);
        point->assignSpatialReference(srs_.get());
        feature.SetGeometryDirectly(point.release());
    }
    // DXF, FlatGeobuf and GPX hold no feature without a position (OGR's FlatGeobuf writer would leave it out
    // of the file in silence): such a row, already reported by the run, is counted instead.
    if (!located && (dxf || format_.Name == "fgb" || format_.Name == "gpx")) {
        ++withoutPlace_;
        return true;
    }
    if (std::string problem = output_.Write(*layer_, feature, messages_, "a point"); !problem.empty()) {
        problem_ = problem;
        return false;
    }
    if (dxf && located && id_ >= 0 && static_cast<std::size_t>(id_) < cells.size() && !cells[id_].empty()) {
        if (std::string problem =
                output_.WriteLabel(*layer_, feature, cells[static_cast<std::size_t>(id_)], messages_);
            !problem.empty()) {
            problem_ = problem;
            return false;
        }
    }
    return true;
}

std::string PointLayerWriter::Commit() {
    if (!pending_.empty() && !Record(pending_)) {
        return problem_;
    }
    pending_.clear();
    if (!problem_.empty()) {
        return problem_;
    }
    if (std::string problem = output_.End(*layer_, messages_); !problem.empty()) {
        return problem;
    }
    return output_.Commit(messages_);
}

} // namespace hte::gis
