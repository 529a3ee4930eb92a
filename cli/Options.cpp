#include "cli/Options.h"

#include "survey/Csv.h"

#include <utility>

namespace hte::cli {

using namespace hte::survey;

namespace {

// The key of --version, above every other.
constexpr int VersionKey = 0x10000;

} // namespace

OptionParser::OptionParser(const std::vector<std::string>& args, const std::string& shortOptions,
                           std::vector<option> longOptions, unsigned common)
    : shortOptions_(1, ':'), longOptions_(std::move(longOptions)) {
    shortOptions_.append(shortOptions); // ':' first: a missing value is told apart from an unknown option
    if ((common & Quiet) != 0) {
        shortOptions_ += 'q';
        longOptions_.push_back(option{"quiet", no_argument, nullptr, 'q'});
    }
    if ((common & HelpAndVersion) != 0) {
        shortOptions_ += 'h';
        longOptions_.push_back(option{"help", no_argument, nullptr, 'h'});
        longOptions_.push_back(option{"version", no_argument, nullptr, VersionKey});
    }
    storage_.reserve(args.size() + 1);
    storage_.emplace_back("program");
    storage_.insert(storage_.end(), args.begin(), args.end());
    for (std::string& arg : storage_) {
        argv_.push_back(arg.data());
    }
    argv_.push_back(nullptr);
    longOptions_.push_back(option{nullptr, 0, nullptr, 0});
    // 0 makes glibc start a new scan, so that one process may parse several argument lists (the tests).
    optind = 0;
    opterr = 0; // the problems are worded here, with the program's name in front
}

// getopt_long sets optopt to the option's value for a long option too, so the text typed tells the forms
// apart: "--name", "--name=value", or a cluster of short letters.
std::string OptionParser::Describe(int key, const std::string& typed) const {
    if (!typed.starts_with("--")) {
        const std::string letter(1, static_cast<char>(optopt));
        return key == ':' ? "option '-" + letter + "' needs a value" : "unknown option '-" + letter + "'";
    }
    if (key == ':') {
        return "option '" + typed + "' needs a value";
    }
    const std::string name = typed.substr(2, typed.find('=') - 2);
    for (const option& o : longOptions_) {
        if (o.name != nullptr && o.has_arg == no_argument && name == o.name &&
            typed.find('=') != std::string::npos) {
            return "option '--" + name + "' takes no value";
        }
    }
    return "unknown or ambiguous option '" + typed + "'";
}

int OptionParser::Next() {
    for (;;) {
        const int key = NextOfAny();
        if (key == 'h') {
            common_.Help = true;
        } else if (key == VersionKey) {
            common_.Version = true;
        } else if (key == 'q') {
            common_.Quiet = true;
        } else {
            return key;
        }
    }
}

int OptionParser::NextOfAny() {
    value_.clear();
    problem_.clear();
    const int argc = static_cast<int>(argv_.size()) - 1;
    const int key = ::getopt_long(argc, argv_.data(), shortOptions_.c_str(), longOptions_.data(), nullptr);
    if (key == -1) {
        return -1;
    }
    // For the problems, the argument as typed: optind has moved past it.
    const std::string typed =
        optind >= 1 && optind <= argc ? SafeText(argv_[static_cast<std::size_t>(optind - 1)]) : "";
    if (key == ':' || key == '?') {
        problem_ = Describe(key, typed);
        return '?';
    }
    if (optarg != nullptr) {
        value_ = optarg;
    }
    return key;
}

std::vector<std::string> OptionParser::Operands() const {
    std::vector<std::string> operands;
    for (std::size_t k = static_cast<std::size_t>(optind); k + 1 < argv_.size(); ++k) {
        operands.emplace_back(argv_[k]);
    }
    return operands;
}

} // namespace hte::cli
