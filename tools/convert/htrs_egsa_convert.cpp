// htrs-egsa-convert: the batch converter's command line.
#include "tools/convert/BatchConverter.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // Cutting the tie between C++ streams and C stdio has to come before any input or output.
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    return hte::tools::ConvertMain(args, std::cin, std::cout, std::cerr);
}
