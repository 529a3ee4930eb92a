// htrs-egsa-grid: the grid tool's command line.
#include "apps/grid/GridTool.h"
#include "cli/ToolMain.h"

int main(int argc, char** argv) {
    return hte::tools::RunToolMain(argc, argv, "htrs-egsa-grid", hte::tools::GridToolMain);
}
