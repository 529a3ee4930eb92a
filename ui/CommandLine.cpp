/*
 * Turns the window program's arguments into a text and an exit status. ParseWindowArguments only
 * builds the answer, and CheckWindowArguments prints it and reduces it to a status.
 * AsksForTextOnly needs no Qt object, so it can run on the raw argv first; AnswerWithoutWindow
 * then creates a bare QCoreApplication and goes through the same check.
 */
#include "ui/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <cstring>

namespace hte::ui {

namespace {

constexpr const char* ProgramName = "htrs-egsa";

// Writes UTF-8 whatever the locale, which the Greek in the help text needs; an empty text writes
// nothing.
void Print(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

} // namespace

CommandLineAnswer ParseWindowArguments(const QStringList& arguments) {
    QCoreApplication::setApplicationName(QString::fromLatin1(ProgramName));
    QCoreApplication::setApplicationVersion(QStringLiteral(HTE_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Transforms one point at a time between the Greek reference systems HTRS07 and EGSA-87\n"
        "(ΕΓΣΑ-87) in a window: a point typed as HTRS07 X, Y, Z, as TM07 E, N, H or as\n"
        "TM87 E, N, H fills in all the other forms, with the grid cell and its corrections.\n"
        "The window takes no other arguments. The documents (formulas, worked examples,\n"
        "the use of the window and the tools) are installed in /usr/share/doc/htrs-egsa/;\n"
        "the help window names the folder that the running program uses. The file dialog\n"
        "of \"Βάλε αρχείο\" opens in the folder of the grid that the environment variable\n"
        "HTRS_EGSA_GRID names, with that grid chosen (the grid the command-line programs use\n"
        "without --grid), else in the folder of the synthetic demo grid."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Print this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Print the version and exit."));
    parser.addOption(help);
    parser.addOption(version);

    CommandLineAnswer answer;
    const QString usageHint = QStringLiteral("Try '%1 --help' for more information.\n").arg(ProgramName);
    // parse() only reports failure, where process() would print and end the program itself, so the
    // status and the wording stay with this function.
    if (!parser.parse(arguments)) {
        answer.Status = 2;
        answer.Err = QStringLiteral("%1: %2\n").arg(ProgramName, parser.errorText()) + usageHint;
    } else if (parser.isSet(help)) {
        // The order of the branches decides between mixed arguments: help wins over version, and
        // both win over a stray argument, so "--help extra" gives status 0.
        answer.Status = 0;
        // The usage line names the program as its users call it, not by the path it was started from.
        QString text = parser.helpText();
        // The newline at this position is kept by mid(end), so just the first line of Qt's text is
        // replaced.
        const qsizetype end = text.indexOf(QLatin1Char('\n'));
        answer.Out = QStringLiteral("Usage: %1 [options]").arg(ProgramName) + text.mid(end);
    } else if (parser.isSet(version)) {
        answer.Status = 0;
        answer.Out = QStringLiteral("%1 %2\n").arg(ProgramName, QStringLiteral(HTE_VERSION));
    } else if (!parser.positionalArguments().isEmpty()) {
        answer.Status = 2;
        answer.Err = QStringLiteral("%1: unexpected argument '%2'\n")
                         .arg(ProgramName, parser.positionalArguments().first()) +
                     usageHint;
    }
    // With no option and no argument no branch has run, and Status is still -1: the window may
    // open.
    return answer;
}

bool AsksForTextOnly(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        // Compares whole arguments exactly, starting after the program name.
        for (const char* option : {"-h", "--help", "-v", "--version"}) {
            if (std::strcmp(argv[i], option) == 0) {
                return true;
            }
        }
    }
    return false;
}

int AnswerWithoutWindow(int argc, char** argv) {
    // Must stay alive through the next line, since both arguments() and the parser depend on an
    // application object.
    const QCoreApplication application(argc, argv);
    return CheckWindowArguments(QCoreApplication::arguments());
}

int CheckWindowArguments(const QStringList& arguments) {
    const CommandLineAnswer answer = ParseWindowArguments(arguments);
    Print(stdout, answer.Out);
    Print(stderr, answer.Err);
    // The negative "open the window" status becomes 0, while a usage error passes through as 2.
    return answer.Status < 0 ? 0 : answer.Status;
}

} // namespace hte::ui
