// htrs-egsa-point-layer.so: the point layer writer of htrs-egsa-convert --format, with GDAL, loaded by the
// converter only when a layer is asked for. Its two exported symbols make a writer and have the module's
// copy of the output files note its temporaries in the program's one table, whose signal handler is the
// one installed.
#include "gis/PointLayer.h"

extern "C" __attribute__((visibility("default"))) void HteShareTemporaryTable(int (*note)(const char*, int),
                                                                              void (*forget)(int)) {
    hte::cli::TemporaryTable table;
    table.Note = note;
    table.Forget = forget;
    hte::cli::ShareTemporaryTable(table);
}

extern "C" __attribute__((visibility("default"))) hte::gis::PointLayerSink*
HteNewPointLayerWriter(const char* format, int to, const char* target) {
    const hte::gis::LayerFormat* found = hte::gis::FindLayerFormat(format);
    if (found == nullptr) {
        return nullptr;
    }
    return new hte::gis::PointLayerWriter(*found, static_cast<hte::engine::InputForm>(to), target);
}
