// htrs-egsa-point-layer.so: the point layer writer of htrs-egsa-convert --format, with GDAL, loaded by the
// converter only when a layer is asked for. Its one exported symbol makes a writer. The module holds its
// own copy of the output folder's table of temporary files: in the converter, whose --format run writes
// no other output file, the module's signal handler is the one installed.
#include "gis/PointLayer.h"

extern "C" __attribute__((visibility("default"))) hte::tools::PointLayerSink*
HteNewPointLayerWriter(const char* format, int to, const char* target) {
    const hte::tools::LayerFormat* found = hte::tools::FindLayerFormat(format);
    if (found == nullptr) {
        return nullptr;
    }
    return new hte::tools::PointLayerWriter(*found, static_cast<hte::InputForm>(to), target);
}
