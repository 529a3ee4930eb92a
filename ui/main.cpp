// htrs-egsa: the teaching converter's window.
#include "ui/CommandLine.h"
#include "ui/MainWindow.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    // --help and --version answer without a display; anything else opens the window, after Qt has taken
    // its own options (-platform, -style, ...) out of the arguments.
    if (hte::ui::AsksForTextOnly(argc, argv)) {
        return hte::ui::AnswerWithoutWindow(argc, argv);
    }
    QApplication application(argc, argv);
    if (const int status = hte::ui::CheckWindowArguments(QCoreApplication::arguments()); status != 0) {
        return status;
    }
    hte::ui::PrepareApplication();
    hte::ui::MainWindow window;
    window.StartUp();
    window.show();
    return QApplication::exec();
}
