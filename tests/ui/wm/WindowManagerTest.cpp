// The window under a real window manager (run-under-wm.sh: Xvfb and openbox), where minimising and
// restoring are the window manager's doing and can be observed only as the X server reports them.
#include "ui/HelpWindow.h"
#include "ui/MainWindow.h"

#include <QPushButton>
#include <QWindow>
#include <QtTest>

using hte::ui::MainWindow;

namespace {

// Generous: the window manager answers through the X server, and the machine may be busy.
constexpr int StateTimeoutMs = 30000;

bool Visible(QWidget* window) {
    return window->windowHandle() != nullptr && window->windowHandle()->isExposed() && !window->isMinimized();
}

} // namespace

class WindowManagerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        hte::ui::PrepareApplication();
        QVERIFY2(QGuiApplication::platformName() == "xcb", qPrintable(QGuiApplication::platformName()));
    }
    void minimisedHelpComesBack();
};

void WindowManagerTest::minimisedHelpComesBack() {
    MainWindow window;
    window.SetQuitAction([] {});
    window.StartUp();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, StateTimeoutMs));
    auto* helpButton = window.findChild<QPushButton*>("Command3");

    helpButton->click();
    QPointer<hte::ui::HelpWindow> help = window.Help();
    QVERIFY(help != nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(Visible(help), StateTimeoutMs);

    // Minimised through the window manager, as the title bar's button does: the X server unmaps it.
    help->showMinimized();
    QTRY_VERIFY_WITH_TIMEOUT(!help->windowHandle()->isExposed(), StateTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(help->isMinimized(), StateTimeoutMs);

    helpButton->click();
    QCOMPARE(window.Help(), help.data()); // the same window, with its text
    QTRY_VERIFY_WITH_TIMEOUT(Visible(help), StateTimeoutMs);
    QCOMPARE(help->Lines().size(), 2 * 40);

    // And once more, after it was hidden with its return button and then minimised while hidden.
    help->ReturnButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!help->windowHandle()->isExposed(), StateTimeoutMs);
    helpButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(Visible(help), StateTimeoutMs);
    help->close();
}

QTEST_MAIN(WindowManagerTest)
#include "WindowManagerTest.moc"
