// Command-line options of the tools through getopt_long, over the argument list that the testable mains
// take: --opt=value and --opt value, combined short options (-ho FILE), abbreviations of long options, "--"
// to end the options, and operands anywhere among them ("-" is an operand).
#pragma once

#include <string>
#include <vector>

#include <getopt.h>

namespace hte::cli {

// The options that the programs read alike, each program taking those it has: -h and --help, --version
// (HelpAndVersion), and -q and --quiet (Quiet), for a program that keeps a record on standard error.
enum CommonOptions : unsigned { NoCommonOptions = 0, HelpAndVersion = 1, Quiet = 2 };

// Which of them the command line gave.
struct CommonFlags {
    bool Help = false;
    bool Version = false;
    bool Quiet = false;
};

class OptionParser {
public:
    // shortOptions as for getopt ("o:"); longOptions without the terminating entry, and without the common
    // options, which the parser adds and takes itself. Neither may use the keys 'h' and 'q'.
    OptionParser(const std::vector<std::string>& args, const std::string& shortOptions,
                 std::vector<option> longOptions, unsigned common = NoCommonOptions);

    // The key of the next option (its short letter, or the value a long one gives), -1 after the last one,
    // or '?' for an unknown option or a missing value, with Problem() saying which. A common option is
    // never returned: it is noted in Common().
    int Next();
    const CommonFlags& Common() const { return common_; }
    // The value of the option just returned.
    const std::string& Value() const { return value_; }
    const std::string& Problem() const { return problem_; }
    // The operands, in order; valid once Next has returned -1.
    std::vector<std::string> Operands() const;

private:
    std::string Describe(int key, const std::string& typed) const;
    int NextOfAny();

    std::vector<std::string> storage_;
    std::vector<char*> argv_;
    std::string shortOptions_;
    std::vector<option> longOptions_;
    std::string value_;
    std::string problem_;
    CommonFlags common_;
};

} // namespace hte::cli
