// The information messages, the help window's life cycle, and the end of the program from Command5 or
// from the main window's title bar.
#include "tests/support/GridFixture.h"
#include "tests/ui/ModalDriver.h"
#include "ui/Documentation.h"
#include "ui/HelpWindow.h"
#include "ui/MainWindow.h"
#include "window/HelpText.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using hte::ui::HelpWindow;
using hte::ui::MainWindow;

namespace {

QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void Click(QWidget& window, const char* button) {
    QTest::mouseClick(window.findChild<QPushButton*>(button), Qt::LeftButton);
}

QStringList HelpTimes(int times) {
    QStringList lines;
    for (int i = 0; i < times; ++i) {
        for (const std::string& line :
             hte::window::HelpLinesFor(hte::ui::DocumentationFolder().toStdString())) {
            lines.append(Utf8(line));
        }
    }
    return lines;
}

void DeleteDiscarded() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class HelpAndExitTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { hte::ui::PrepareApplication(); }
    void informationMessagesInOrder();
    void documentationFolder();
    void helpWindow();
    void helpLifeCycle();
    void endingClosesEverything_data();
    void endingClosesEverything();
};

void HelpAndExitTest::informationMessagesInOrder() {
    MainWindow window;
    window.StartUp();
    window.show();
    hte::test::ModalDriver driver;
    Click(window, "Command2");
    QStringList expected;
    // Run from the build tree, the documents are the source tree's docs folder.
    const QString docs = hte::ui::DocumentationFolder();
    QVERIFY2(QFileInfo::exists(docs + "/formulas.md") && QFileInfo::exists(docs + "/examples.md"),
             qPrintable(docs));
    for (const std::string& text : hte::window::InformationMessagesFor(docs.toStdString())) {
        expected.append(Utf8(text));
    }
    QCOMPARE(driver.Texts(), expected);
    for (const auto& box : driver.Boxes) {
        QCOMPARE(box.Title, QString::fromUtf8("Μετασχηματισμός HTRS07  σε ΕΓΣΑ-87 και Αντίστροφα"));
        QVERIFY(box.NoIcon && box.OnlyOk && box.ApplicationModal);
    }
    // Each text fills its role: the rights notice, the synthetic grid, the two sources.
    QVERIFY(expected[0].contains("2026") && expected[0].contains(QString::fromUtf8("εμπορική")));
    QVERIFY(expected[1].contains(QString::fromUtf8("συνθετικός")));
    QVERIFY(expected[0].contains(docs) && !expected[0].contains("{docs}"));
    QVERIFY(expected[2].contains(docs + "/formulas.md") && expected[2].contains("Snyder") &&
            expected[2].contains("1395"));
    for (QLineEdit* field : window.findChildren<QLineEdit*>()) {
        QVERIFY(field->text().isEmpty());
    }
}

void HelpAndExitTest::documentationFolder() {
    // Installed: bin/htrs-egsa beside share/doc/htrs-egsa.
    const hte::test::TempDir root;
    const QString prefix = QString::fromStdString(root.Path().string());
    QVERIFY(QDir().mkpath(prefix + "/bin") && QDir().mkpath(prefix + "/share/doc/htrs-egsa"));
    // No documents there yet: the source tree's docs folder, two levels above this test's source.
    QCOMPARE(hte::ui::DocumentationFolder(prefix + "/bin"),
             QDir::cleanPath(QT_TESTCASE_SOURCEDIR "/../../docs"));
    QFile formulas(prefix + "/share/doc/htrs-egsa/formulas.md");
    QVERIFY(formulas.open(QIODevice::WriteOnly));
    formulas.close();
    QCOMPARE(hte::ui::DocumentationFolder(prefix + "/bin"), QDir::cleanPath(prefix + "/share/doc/htrs-egsa"));
    // The help line that names the folder; the texts without a folder of their own name the project's docs.
    QCOMPARE(Utf8(hte::window::HelpLinesFor("/usr/share/doc/htrs-egsa")[32]),
             QString("                    /usr/share/doc/htrs-egsa/ (formulas.md και examples.md)"));
    QCOMPARE(Utf8(hte::window::HelpLines()[32]),
             QString("                    docs/ (formulas.md και examples.md)"));
    QVERIFY(Utf8(hte::window::InformationMessages()[2]).startsWith("ΒΙΒΛΙΟΓΡΑΦΙΑ. (1) docs/formulas.md,"));
}

void HelpAndExitTest::helpWindow() {
    MainWindow window;
    window.StartUp();
    window.show();
    Click(window, "Command3");
    HelpWindow* help = window.Help();
    QVERIFY(help != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(help));
    QCOMPARE(help->objectName(), QString("Form2"));
    QCOMPARE(help->windowTitle(), QString::fromUtf8("Βοήθεια"));
    QVERIFY(help->isWindow());
    QVERIFY(help->parentWidget() == nullptr);
    QCOMPARE(help->windowModality(), Qt::NonModal);
    QCOMPARE(help->size(), QSize(521, 498));
    QCOMPARE(help->palette().color(QPalette::Window), QColor(255, 255, 192));
    QPushButton* back = help->ReturnButton();
    QCOMPARE(back->objectName(), QString("Command1"));
    QCOMPARE(back->text(), QString::fromUtf8("Επιστροφή"));
    QCOMPARE(back->geometry(), QRect(8, 8, 73, 25));
    // The button lies over the three blank lines, and one press's forty lines fit the window.
    QVERIFY(3 * help->LineHeight() >= back->geometry().bottom() + 1);
    QVERIFY(hte::window::HelpLineCount * help->LineHeight() <= help->height());
    QCOMPARE(help->Lines(), HelpTimes(1));
    QCOMPARE(help->Lines()[12], QString::fromUtf8("   (1)  <Συν/νες  HTRS07, Χ,Υ,Ζ -->"));
    // The text is drawn: line 4 has ink at the left, the blank band under the button has none beside it.
    const QImage image = help->grab().toImage();
    const QColor paper(255, 255, 192);
    bool ink = false;
    for (int x = 0; x < 200 && !ink; ++x) {
        for (int y = 3 * help->LineHeight(); y < 4 * help->LineHeight(); ++y) {
            ink = ink || image.pixelColor(x, y) != paper;
        }
    }
    QVERIFY(ink);
    QCOMPARE(image.pixelColor(300, help->LineHeight()), paper);
    // The main window stays usable beside it.
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void HelpAndExitTest::helpLifeCycle() {
    MainWindow window;
    window.StartUp();
    window.show();
    QVERIFY(window.Help() == nullptr);

    Click(window, "Command3"); // first open
    QPointer<HelpWindow> first = window.Help();
    QVERIFY(first && first->isVisible());
    QCOMPARE(first->Lines().size(), 40);

    Click(window, "Command3"); // again while shown: the same window, forty lines more
    QCOMPARE(window.Help(), first.data());
    QCOMPARE(first->Lines(), HelpTimes(2));

    Click(*first, "Command1"); // Επιστροφή hides and keeps the text
    DeleteDiscarded();
    QVERIFY(first && !first->isVisible());
    QCOMPARE(first->Lines().size(), 80);

    Click(window, "Command3"); // shown again, the new lines below the earlier ones
    QCOMPARE(window.Help(), first.data());
    QVERIFY(first->isVisible());
    QCOMPARE(first->Lines(), HelpTimes(3));

    first->close(); // from the title bar: discarded with its text
    DeleteDiscarded();
    QVERIFY(first.isNull());
    QVERIFY(window.Help() == nullptr);
    QVERIFY(window.isVisible());

    Click(window, "Command3"); // a fresh window, written from the top
    QVERIFY(window.Help() != nullptr);
    QCOMPARE(window.Help()->Lines(), HelpTimes(1));
}

void HelpAndExitTest::endingClosesEverything_data() {
    QTest::addColumn<bool>("fromTitleBar");
    QTest::addColumn<bool>("helpHidden");
    QTest::newRow("title bar, help shown") << true << false;
    QTest::newRow("title bar, help hidden") << true << true;
    QTest::newRow("Command5 Τέλος, help shown") << false << false;
}

void HelpAndExitTest::endingClosesEverything() {
    QFETCH(bool, fromTitleBar);
    QFETCH(bool, helpHidden);
    hte::test::TempDir dir;
    const std::string grid = dir.File("small.dne");
    hte::test::WriteGrid(grid, hte::test::SmallGridHeader(), hte::test::SmallGridCodes);

    int quits = 0;
    MainWindow window;
    window.SetQuitAction([&quits] { ++quits; });
    window.StartUp();
    window.show();
    hte::test::ModalDriver driver;
    driver.AnswerFileQuestionsOf(window);
    driver.FileAnswers.push_back(QString::fromStdString(grid));
    Click(window, "Command1");
    QVERIFY(window.App().GridLoaded());
    Click(window, "Command3");
    QPointer<HelpWindow> help = window.Help();
    if (helpHidden) {
        Click(*help, "Command1");
    }

    if (fromTitleBar) {
        QVERIFY(window.close());
    } else {
        Click(window, "Command5");
    }
    DeleteDiscarded();
    QVERIFY(help.isNull());
    QVERIFY(!window.isVisible());
    QCOMPARE(quits, 1);
    QCOMPARE(driver.Texts(), QStringList());
}

QTEST_MAIN(HelpAndExitTest)
#include "HelpAndExitTest.moc"
