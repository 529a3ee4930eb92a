// htrs-egsa-layers: the layer converter's command line.
#include "cli/ToolMain.h"
#include "apps/layers/LayersCommand.h"

int main(int argc, char** argv) {
    return hte::tools::RunToolMain(argc, argv, "htrs-egsa-layers", hte::tools::LayersMain);
}
