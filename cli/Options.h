// Command-line options of the tools through getopt_long, over the argument list that the testable mains
// take: --opt=value and --opt value, combined short options (-ho FILE), abbreviations of long options, "--"
// to end the options, and operands anywhere among them ("-" is an operand).
#pragma once

#include <string>
#include <vector>

#include <getopt.h>

namespace hte::tools {

class OptionParser {
public:
    // shortOptions as for getopt ("ho:"); longOptions without the terminating entry.
    OptionParser(const std::vector<std::string>& args, std::string shortOptions,
                 std::vector<option> longOptions);

    // The key of the next option (its short letter, or the value a long one gives), -1 after the last one,
    // or '?' for an unknown option or a missing value, with Problem() saying which.
    int Next();
    // The value of the option just returned.
    const std::string& Value() const { return value_; }
    const std::string& Problem() const { return problem_; }
    // The operands, in order; valid once Next has returned -1.
    std::vector<std::string> Operands() const;

private:
    std::string Describe(int key, const std::string& typed) const;

    std::vector<std::string> storage_;
    std::vector<char*> argv_;
    std::string shortOptions_;
    std::vector<option> longOptions_;
    std::string value_;
    std::string problem_;
};

} // namespace hte::tools
