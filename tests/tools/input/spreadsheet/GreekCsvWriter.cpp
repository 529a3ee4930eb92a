// Writes the converter's rows for a few points twice, for the spreadsheet round trip: as the converter writes
// them today (default.csv) and in the dialect for a spreadsheet whose import language is Greek (greek.csv:
// ';' between fields, ',' as decimal mark), every number through the output-dialect functions.
//   greek-csv-writer GRID OUTDIR
#include "core/NumberText.h"
#include "tools/convert/Batch.h"
#include "tools/input/FieldSplitter.h"
#include "tools/input/OutputDialect.h"

#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char** argv) {
    using namespace hte::tools;
    if (argc != 3) {
        std::cerr << "usage: greek-csv-writer GRID OUTDIR\n";
        return 2;
    }
    BatchOptions options;
    options.GridPath = argv[1];
    options.From = InputForm::Tm07;
    // Values of every size the rows hold, a negative height, a Greek id, an id with a comma and a quote, and
    // a point outside the grid whose corrected values are empty. (An id holding ';' is left out: today's
    // output does not quote it, so it cannot be read back as comma CSV.)
    std::istringstream in("Τ1,476543.210,2205432.100,150.000\n"
                          "\"Κ,15 \"\"β\"\"\",402500.5,2102500.25,-3.5\n"
                          "far,2000000,2205432.100,10\n");
    std::ostringstream plain;
    std::ostringstream err;
    if (RunBatch(options, in, plain, err) == 2) {
        std::cerr << err.str();
        return 2;
    }
    const std::string outdir = argv[2];
    std::ofstream(outdir + "/default.csv", std::ios::binary) << plain.str();

    const input::OutputDialect greek{';', true};
    std::ofstream out(outdir + "/greek.csv", std::ios::binary);
    std::istringstream rows(plain.str());
    std::string row;
    input::RecordFields fields;
    while (std::getline(rows, row)) {
        input::SplitRecord(row, fields);
        std::string written;
        for (std::size_t k = 0; k < fields.Fields.size(); ++k) {
            if (k > 0) {
                written += greek.Delimiter;
            }
            const std::string& cell = fields.Fields[k];
            if (k > 0 && hte::ParseNumberStrict(cell)) {
                input::AppendNumberField(written, cell, greek);
            } else {
                input::AppendTextField(written, cell, greek);
            }
        }
        out << written << '\n';
    }
    return out ? 0 : 2;
}
