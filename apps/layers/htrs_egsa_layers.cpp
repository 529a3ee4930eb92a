// htrs-egsa-layers: the layer converter's command line.
#include "apps/layers/LayersCommand.h"
#include "cli/ToolMain.h"

int main(int argc, char** argv) {
    return hte::cli::RunToolMain(argc, argv, "htrs-egsa-layers", hte::apps::LayersMain);
}
