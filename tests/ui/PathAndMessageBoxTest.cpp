// What a new user meets first: the grid file's path in Label1 when it is long, and the message box: its
// width for the title bar and its plain OK button.
#include "tests/support/GridFixture.h"
#include "tests/ui/ModalDriver.h"
#include "ui/MainWindow.h"
#include "window/HelpText.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QtTest>

#include <filesystem>

using hte::ui::MainWindow;

namespace {

// A style whose dialog buttons carry stock icons, as some desktop themes give them.
class IconButtonsStyle : public QProxyStyle {
public:
    IconButtonsStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons) {
            return 1;
        }
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

} // namespace

class PathAndMessageBoxTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { hte::ui::PrepareApplication(); }
    void gridPath_data();
    void gridPath();
    void messageBoxFitsTitle();
    void okButtonHasNoIcon();
};

void PathAndMessageBoxTest::gridPath_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("elided");
    QTest::newRow("short path, shown whole") << QString("g") << false;
    QTest::newRow("long path, elided in the middle")
        << QString("a-folder-with-a-rather-long-name/and-another-one-below-it/"
                   "survey-2026-thessaloniki-correction-grids/official-and-demonstration")
        << true;
}

void PathAndMessageBoxTest::gridPath() {
    QFETCH(QString, folder);
    QFETCH(bool, elided);
    const hte::test::TempDir dir;
    const std::filesystem::path place = dir.Path() / folder.toStdString();
    std::filesystem::create_directories(place);
    const QString grid = QString::fromStdString((place / "grid-3x4.dne").string());
    hte::test::WriteGrid(grid.toStdString(), hte::test::SmallGridHeader(), hte::test::SmallGridCodes);

    MainWindow window;
    window.StartUp();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    hte::test::ModalDriver driver;
    driver.AnswerFileQuestionsOf(window);
    driver.FileAnswers.push_back(grid);
    QTest::mouseClick(window.findChild<QPushButton*>("Command1"), Qt::LeftButton);

    auto* label = window.findChild<QLabel*>("Label1");
    // The caption is the path itself, whatever is drawn; the whole path is the tooltip.
    QCOMPARE(label->text(), grid);
    QCOMPARE(label->toolTip(), grid);
    const QString shown = hte::ui::ShownPathText(*label);
    QVERIFY(label->fontMetrics().horizontalAdvance(shown) <= label->contentsRect().width() - label->indent());
    if (!elided) {
        QCOMPARE(shown, grid);
        return;
    }
    QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
    // Both ends stay in sight: the root of the path and the file name.
    QVERIFY2(shown.startsWith(grid.left(5)), qPrintable(shown));
    QVERIFY2(shown.endsWith("/grid-3x4.dne"), qPrintable(shown));
    // What is drawn is the elided text, not the path cut at the right edge.
    const QImage image = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage expected;
    {
        QLabel plain(shown);
        plain.setFont(label->font());
        plain.setFrameStyle(label->frameStyle());
        plain.setIndent(label->indent());
        plain.setAlignment(label->alignment());
        plain.setPalette(label->palette());
        plain.resize(label->size());
        expected = plain.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    QCOMPARE(image, expected);
}

void PathAndMessageBoxTest::messageBoxFitsTitle() {
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto box = hte::ui::MakeMessageBox(&window, QStringLiteral("Βάλε πρώτα το όνομα αρχείου"));
    QCOMPARE(box->windowTitle(),
             QString::fromUtf8(hte::window::ProgramTitle.data(), hte::window::ProgramTitle.size()));
    box->setWindowModality(Qt::NonModal);
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    const int needed = hte::ui::TitleBarWidth(box->windowTitle(), &window);
    QFont title = QApplication::font();
    title.setPixelSize(14);
    title.setBold(true);
    QVERIFY(needed > QFontMetrics(title).horizontalAdvance(box->windowTitle()));
    QVERIFY2(box->width() >= needed, qPrintable(QString("%1 < %2").arg(box->width()).arg(needed)));
    box->close();
}

void PathAndMessageBoxTest::okButtonHasNoIcon() {
    QApplication::setStyle(new IconButtonsStyle);
    MainWindow window;
    const auto box = hte::ui::MakeMessageBox(&window, QStringLiteral("x"));
    QCOMPARE(box->buttons().size(), 1);
    QVERIFY(box->button(QMessageBox::Ok) != nullptr);
    QVERIFY(box->button(QMessageBox::Ok)->icon().isNull());
    // The style really gives icons: a box of Qt's own has one on its OK button.
    QMessageBox stock(QMessageBox::NoIcon, "t", "x", QMessageBox::Ok);
    QVERIFY(!stock.button(QMessageBox::Ok)->icon().isNull());
    hte::ui::PrepareApplication();
}

QTEST_MAIN(PathAndMessageBoxTest)
#include "PathAndMessageBoxTest.moc"
