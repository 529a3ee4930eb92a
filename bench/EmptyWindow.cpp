// The references for the start-up time of the window: a Qt 6 window of about the same size, started and shown
// the same way, with nothing in it, or (with --label) with one text label, the least that makes Qt load its
// fonts.
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv) {
    const bool withLabel = argc > 1 && std::strcmp(argv[1], "--label") == 0;
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(withLabel ? "qt-window-with-label" : "empty-qt-window");
    window.setFixedSize(900, 640);
    if (withLabel) {
        auto* label = new QLabel("X07 =", &window);
        label->move(20, 20);
    }
    window.show();
    return QApplication::exec();
}
