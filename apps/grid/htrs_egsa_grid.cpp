// htrs-egsa-grid: the grid tool's command line.
#include "apps/grid/GridTool.h"
#include "cli/ToolMain.h"

int main(int argc, char** argv) {
    return hte::cli::RunToolMain(argc, argv, "htrs-egsa-grid", hte::apps::GridToolMain);
}
