// htrs-egsa-explain: the worked steps of one point's conversion.
#include "apps/explain/ExplainTool.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return hte::apps::ExplainMain(args, std::cout, std::cerr);
}
