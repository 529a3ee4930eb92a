// A whole line pasted into the first field of an entry row fills the row's three fields; anything else is
// pasted into the one field as Qt pastes it.
#include "ui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QtTest>

using hte::ui::MainWindow;

namespace {

QLineEdit* Field(MainWindow& window, const char* name) {
    return window.findChild<QLineEdit*>(QString::fromLatin1(name));
}

QStringList Texts(MainWindow& window, const QStringList& names) {
    QStringList texts;
    for (const QString& name : names) {
        texts << window.findChild<QLineEdit*>(name)->text();
    }
    return texts;
}

} // namespace

class PasteLineTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { hte::ui::PrepareApplication(); }
    void paste_data();
    void paste();
    void pasteFromTheContextMenu();
};

void PasteLineTest::paste_data() {
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("into");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QStringList>("row");      // the three fields of the entry row that holds into
    QTest::addColumn<QStringList>("expected"); // their texts after the paste, each field holding "7" before
    const QStringList tm07{"Text2(5)", "Text2(6)", "Text2(7)"};
    const QStringList xyz07{"Text2(0)", "Text2(1)", "Text2(4)"};
    const QStringList tm87{"Text4(2)", "Text4(3)", "Text4(4)"};
    QTest::newRow("blanks into TM07 E")
        << "."
        << "Text2(5)"
        << "476543.210 2205432.100 150" << tm07 << QStringList{"476543.210", "2205432.100", "150"};
    QTest::newRow("a spreadsheet row into HTRS07 X")
        << "."
        << "Text2(0)"
        << "4607190.162\t2100105.322\t3900470.001\n"
        << xyz07 << QStringList{"4607190.162", "2100105.322", "3900470.001"};
    QTest::newRow("';' and decimal commas into TM87 E")
        << ","
        << "Text4(2)"
        << "476543,210;2205432,100;150" << tm87 << QStringList{"476543,210", "2205432,100", "150"};
    // Not a row's first field, or not a line of three numbers: Qt's own paste at the cursor (at the end).
    QTest::newRow("a line into TM07 N") << "."
                                        << "Text2(6)"
                                        << "1 2 3" << tm07 << QStringList{"7", "71 2 3", "7"};
    QTest::newRow("two numbers into TM07 E")
        << "."
        << "Text2(5)"
        << "476543.210 2205432.100" << tm07 << QStringList{"7476543.210 2205432.100", "7", "7"};
    QTest::newRow("decimal commas under '.'")
        << "."
        << "Text2(5)"
        << "476543,210 2205432,100 150" << tm07 << QStringList{"7476543,210 2205432,100 150", "7", "7"};
}

void PasteLineTest::paste() {
    QFETCH(QString, separator);
    QFETCH(QString, into);
    QFETCH(QString, clipboard);
    QFETCH(QStringList, row);
    QFETCH(QStringList, expected);
    hte::window::AppOptions options;
    options.DecimalSeparator = separator.toStdString();
    MainWindow window(options);
    window.StartUp();
    for (const QString& name : row) {
        window.findChild<QLineEdit*>(name)->setText("7");
    }
    QGuiApplication::clipboard()->setText(clipboard);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    QLineEdit* field = Field(window, into.toLatin1().constData());
    field->setFocus();
    field->end(false);
    QTest::keySequence(field, QKeySequence::Paste);
    QCOMPARE(Texts(window, row), expected);
}

// The field's own context menu, its Paste chosen once the menu is up: the same rule as Ctrl+V.
void PasteLineTest::pasteFromTheContextMenu() {
    MainWindow window;
    window.StartUp();
    QGuiApplication::clipboard()->setText("476543.210\t2205432.100\t150");
    QLineEdit* field = Field(window, "Text2(5)");
    bool chosen = false;
    QTimer::singleShot(0, [&chosen] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        for (QAction* action : menu != nullptr ? menu->actions() : QList<QAction*>{}) {
            if (action->text().startsWith("&Paste")) {
                action->trigger();
                chosen = true;
            }
        }
        if (menu != nullptr) {
            menu->close();
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), field->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(field, &event);
    QVERIFY(chosen);
    QCOMPARE(Texts(window, {"Text2(5)", "Text2(6)", "Text2(7)"}),
             (QStringList{"476543.210", "2205432.100", "150"}));
}

QTEST_MAIN(PasteLineTest)
#include "PasteLineTest.moc"
