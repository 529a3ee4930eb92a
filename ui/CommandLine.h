// The window's command line: --help and --version, answered without opening a display, and nothing else.
#pragma once

#include <QString>
#include <QStringList>

namespace hte::ui {

// What the command line asks for: the window (Status < 0), or a text to print and a status to end with.
struct CommandLineAnswer {
    int Status = -1;
    QString Out; // for standard output
    QString Err; // for standard error
};

// Reads the arguments left once Qt has taken its own (the first is the program): --help, --version, or
// none at all. Needs a QCoreApplication.
CommandLineAnswer ParseWindowArguments(const QStringList& arguments);

// Whether argv asks for --help or --version, which need no display.
bool AsksForTextOnly(int argc, char** argv);
// Prints the answer to --help or --version (or a usage error) with only a QCoreApplication; the status.
int AnswerWithoutWindow(int argc, char** argv);
// Once QApplication has taken its options: 0 when the window may open, else prints why and gives 2.
int CheckWindowArguments(const QStringList& arguments);

} // namespace hte::ui
