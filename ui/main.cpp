// htrs-egsa: the teaching converter's window.
#include "ui/MainWindow.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    hte::PrepareApplication();
    hte::MainWindow window;
    window.StartUp();
    window.show();
    return QApplication::exec();
}
