// htrs-egsa-convert: the batch converter's command line.
#include "apps/convert/ConvertCommand.h"
#include "cli/ToolMain.h"

int main(int argc, char** argv) {
    return hte::cli::RunToolMain(argc, argv, "htrs-egsa-convert", hte::apps::ConvertMain);
}
