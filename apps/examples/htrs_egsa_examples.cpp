// htrs-egsa-examples GRID OUTPUT [OUTPUT_EL]: writes docs/examples.md, the worked examples of the three
// conversions, and with OUTPUT_EL its Greek version docs/el/examples.md. Both come from the same worked steps
// as htrs-egsa-explain (explain/), which refuse to write anything when a step's value, rendered as the
// window renders it, differs from what the command wrote; so the examples cannot drift from the program, nor
// the two languages from each other.
//
// An OUTPUT of "-" writes to standard output. Exit status: 0 written, 1 failed, 2 wrong usage.
#include "explain/Explain.h"

#include <fstream>
#include <iostream>
#include <string>

namespace {

using hte::explain::Lang;

bool Write(const std::string& text, const std::string& path) {
    if (path == "-") {
        std::cout << text;
        return static_cast<bool>(std::cout.flush());
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::cerr << "htrs-egsa-examples: cannot write " << path << '\n';
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::cerr
            << "usage: htrs-egsa-examples GRID OUTPUT [OUTPUT_EL]\n"
               "  Writes the worked examples (Markdown) computed on GRID, in English to OUTPUT and in Greek\n"
               "  to OUTPUT_EL; - is standard output.\n";
        return 2;
    }
    const hte::explain::GridSource grid = hte::explain::GridFromFile(argv[1]);
    // Both languages are computed before either file is written.
    const hte::explain::ExplainResult en = hte::explain::WriteExamples(grid, Lang::En);
    const hte::explain::ExplainResult el = argc == 4 ? hte::explain::WriteExamples(grid, Lang::El)
                                                     : hte::explain::ExplainResult{true, {}, {}, {}};
    for (const auto* r : {&en, &el}) {
        if (!r->Ok) {
            std::cerr << "htrs-egsa-examples: " << r->Error << '\n';
            return 1;
        }
    }
    if (!Write(en.Text, argv[2])) {
        return 1;
    }
    return argc == 4 && !Write(el.Text, argv[3]) ? 1 : 0;
}
