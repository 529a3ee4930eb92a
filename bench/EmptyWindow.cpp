// The reference for the start-up time of the window: an empty Qt 6 window of about the same size, started and
// shown the same way, with nothing else in it.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("empty-qt-window");
    window.setFixedSize(900, 640);
    window.show();
    return QApplication::exec();
}
