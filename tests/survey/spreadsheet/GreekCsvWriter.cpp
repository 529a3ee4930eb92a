// Writes the converter's rows for a few points twice, for the spreadsheet round trip: in the default form
// (default.csv) and in the dialect for a spreadsheet whose import language is Greek (greek.csv, written by
// the converter with --delimiter ';' --decimal-comma); and points whose ids a spreadsheet would run as
// formulas, with --spreadsheet (sheet.csv) and, to show that the spreadsheet did run formulas, without the
// guard (unguarded.csv, --delimiter ';' --decimal-comma).
//   greek-csv-writer GRID OUTDIR
#include "apps/convert/ConvertCommand.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: greek-csv-writer GRID OUTDIR\n";
        return 2;
    }
    const std::string outdir = argv[2];
    // Values of every size the rows hold, a negative height, a Greek id, an id with a comma, a semicolon and
    // a quote, and a point outside the grid whose corrected values are empty.
    const std::string input = outdir + "/points.txt";
    std::ofstream(input, std::ios::binary) << "Τ1,476543.210,2205432.100,150.000\n"
                                              "\"Κ,15; \"\"β\"\"\",402500.5,2102500.25,-3.5\n"
                                              "far,2000000,2205432.100,10\n";
    const std::string formulas = outdir + "/formulas.txt";
    std::ofstream(formulas, std::ios::binary) << "=1+2,476543.210,2205432.100,150\n"
                                                 "-2+3,476543.210,2205432.100,150\n"
                                                 "@SUM(1),476543.210,2205432.100,150\n"
                                                 "-7,476543.210,2205432.100,150\n";
    const std::vector<std::string> greek{"--delimiter", ";", "--decimal-comma"};
    for (const auto& [name, dialect, points] :
         {std::tuple<std::string, std::vector<std::string>, std::string>{"default.csv", {}, input},
          {"greek.csv", greek, input},
          {"sheet.csv", {"--spreadsheet"}, formulas},
          {"unguarded.csv", greek, formulas}}) {
        std::vector<std::string> args{"--grid",  argv[1], "--from",           "tm07",
                                      "--quiet", "-o",    outdir + "/" + name};
        args.insert(args.end(), dialect.begin(), dialect.end());
        args.push_back(points);
        std::istringstream none;
        std::ostringstream out;
        if (hte::apps::ConvertMain(args, none, out, std::cerr) == 2) {
            return 2;
        }
    }
    return 0;
}
