// The conversion buttons on the real window against the engine driven by the recording window: the same
// inputs on the same small grid give the same 26 fields; without a grid nothing changes; the sketch shows
// the point where the engine put it.
#include "engine/Messages.h"
#include "tests/support/GridFixture.h"
#include "tests/support/RecordingWindow.h"
#include "tests/ui/ModalDriver.h"
#include "ui/CellSketchWidget.h"
#include "ui/MainWindow.h"
#include "window/Application.h"
#include "window/HelpText.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QtTest>

#include <cmath>
#include <map>

using hte::engine::FieldId;
using hte::test::ModalDriver;
using hte::test::RecordingWindow;
using hte::ui::MainWindow;

namespace {

QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::vector<FieldId> AllFields() {
    std::vector<FieldId> ids;
    for (auto group : {hte::engine::FieldGroup::Text1, hte::engine::FieldGroup::Text2,
                       hte::engine::FieldGroup::Text3, hte::engine::FieldGroup::Text4}) {
        for (int i = 0; i < hte::engine::FieldCount(group); ++i) {
            ids.push_back({group, i});
        }
    }
    return ids;
}

QLineEdit* Field(MainWindow& window, FieldId id) {
    return window.findChild<QLineEdit*>(QString::fromStdString(hte::engine::FieldName(id)));
}

void Click(MainWindow& window, const char* button) {
    QTest::mouseClick(window.findChild<QPushButton*>(button), Qt::LeftButton);
}

using Inputs = std::map<std::string, std::string>; // field name -> text

// Inputs inside the 3 x 4 grid (E 400000 .. 406000, TM07 N 2100000 .. 2104000).
const Inputs Tm07Point = {{"Text2(5)", "403234.567"}, {"Text2(6)", "2101076.543"}, {"Text2(7)", "150.25"}};

// The engine on the recording window: loads the grid, types the inputs, runs the command.
struct Reference {
    RecordingWindow Window;
    hte::window::Application App;
    explicit Reference(const std::string& grid, const std::string& separator)
        : App(Window, hte::window::AppOptions{separator, {}}) {
        App.StartUp();
        Window.DialogAnswers.push_back(grid);
        App.LoadGrid();
    }
    void Type(const Inputs& inputs) {
        for (const auto& [name, text] : inputs) {
            for (FieldId id : AllFields()) {
                if (hte::engine::FieldName(id) == name) {
                    Window.Put(id, text);
                }
            }
        }
    }
    void Run(const QString& button) {
        if (button == "Command4")
            App.ConvertFromTm07();
        if (button == "Command6")
            App.ConvertFromHtrs07Xyz();
        if (button == "Command7")
            App.ConvertFromTm87();
    }
};

// The inputs of each command, taken from the engine's own TM07 conversion of one point so that all three
// land inside the small grid.
Inputs InputsFor(const QString& button, const std::string& grid) {
    if (button == "Command4") {
        return Tm07Point;
    }
    Reference reference(grid, ".");
    reference.Type(Tm07Point);
    reference.App.ConvertFromTm07();
    auto text = [&](FieldId id) { return std::string(reference.Window.Field(id)); };
    if (button == "Command6") {
        return {{"Text2(0)", text(hte::engine::Text2(0))},
                {"Text2(1)", text(hte::engine::Text2(1))},
                {"Text2(4)", text(hte::engine::Text2(4))}};
    }
    return {{"Text4(2)", text(hte::engine::Text4(2))},
            {"Text4(3)", text(hte::engine::Text4(3))},
            {"Text4(4)", text(hte::engine::Text4(4))}};
}

void Type(MainWindow& window, const Inputs& inputs) {
    for (const auto& [name, text] : inputs) {
        QLineEdit* field = window.findChild<QLineEdit*>(QString::fromStdString(name));
        field->clear();
        QTest::keyClicks(field, QString::fromStdString(text));
    }
}

// Clicks Command1 and answers the window's file question with the grid, without a file dialog.
void LoadGrid(MainWindow& window, ModalDriver& driver, const QString& grid) {
    driver.AnswerFileQuestionsOf(window);
    driver.FileAnswers.push_back(grid);
    Click(window, "Command1");
}

int CountColour(const QImage& image, const QColor& colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixelColor(x, y) == colour ? 1 : 0;
        }
    }
    return count;
}

const QColor Blue(0, 0, 255);
const QColor Red(255, 0, 0);

} // namespace

class ConversionTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { hte::ui::PrepareApplication(); }
    void cleanup() { QLocale::setDefault(QLocale::c()); }
    void loadGridThroughTheDialog();
    void conversions_data();
    void conversions();
    void withoutGrid_data();
    void withoutGrid();
    void sketchShowsThePoint();
    void pointBeyondTheRightEdgeIsNotSeen();

private:
    hte::test::TempDir dir_;
    std::string grid_ = dir_.File("small.dne");
    void WriteSmallGrid() {
        hte::test::WriteGrid(grid_, hte::test::SmallGridHeader(), hte::test::SmallGridCodes);
    }
};

// The one test that drives the real file dialog; the others answer the window's file question directly.
void ConversionTest::loadGridThroughTheDialog() {
    WriteSmallGrid();
    MainWindow window;
    window.StartUp();
    ModalDriver driver;
    driver.FileAnswers.push_back(QString::fromStdString(grid_));
    Click(window, "Command1");
    QCOMPARE(driver.Problems, QStringList());
    QCOMPARE(driver.Dialogs.size(), std::size_t{1});
    QCOMPARE(driver.Dialogs[0].NameFilters,
             (QStringList{"All Files (*)", "Text Files (*.txt)", "DTM Files (*.dtm)"}));
    QCOMPARE(driver.Dialogs[0].Directory, hte::ui::DemoGridFolder());
    QVERIFY(driver.Dialogs[0].Directory.endsWith("/data"));
    QVERIFY(window.App().GridLoaded());

    Reference reference(grid_, ".");
    QCOMPARE(window.findChild<QLabel*>("Label1")->text(), QString::fromStdString(grid_));
    for (auto id : {hte::window::LabelId::Label13_0, hte::window::LabelId::Label13_1,
                    hte::window::LabelId::Label13_2}) {
        const QString caption =
            window.findChild<QLabel*>(QString::fromStdString(hte::window::LabelName(id)))->text();
        QVERIFY(!caption.isEmpty());
        QCOMPARE(caption, Utf8(reference.Window.Label(id)));
    }

    // A second load is refused before any dialog; a cancelled dialog is no load at all.
    Click(window, "Command1");
    QCOMPARE(driver.Texts(), QStringList{Utf8(hte::engine::Msg::GridAlreadyLoaded)});
    QCOMPARE(driver.Dialogs.size(), std::size_t{1});
    MainWindow fresh;
    fresh.StartUp();
    driver.FileAnswers.push_back(std::nullopt);
    Click(fresh, "Command1");
    QCOMPARE(driver.Dialogs.size(), std::size_t{2});
    QVERIFY(!fresh.App().GridLoaded());
    QVERIFY(fresh.findChild<QLabel*>("Label1")->text().isEmpty());

    // With HTRS_EGSA_GRID naming a grid, the dialog opens in its folder with it chosen.
    qputenv("HTRS_EGSA_GRID", QByteArray::fromStdString(grid_));
    MainWindow named;
    named.StartUp();
    driver.FileAnswers.push_back(std::nullopt);
    Click(named, "Command1");
    qunsetenv("HTRS_EGSA_GRID");
    const std::size_t before = driver.Dialogs.size() - 1;
    QCOMPARE(driver.Dialogs[before].Directory, QFileInfo(QString::fromStdString(grid_)).absolutePath());
    QCOMPARE(driver.Dialogs[before].Selected, QString("small.dne"));
    QVERIFY(!named.App().GridLoaded());
}

void ConversionTest::conversions_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("separator");
    for (const char* separator : {".", ","}) {
        for (const char* button : {"Command6", "Command4", "Command7"}) {
            QTest::addRow("%s, decimal separator '%s'", button, separator) << button << separator;
        }
    }
}

void ConversionTest::conversions() {
    QFETCH(QString, button);
    QFETCH(QString, separator);
    WriteSmallGrid();
    // The window takes its separator from the user's regional settings.
    QLocale::setDefault(separator == "," ? QLocale(QLocale::Greek, QLocale::Greece) : QLocale::c());
    QCOMPARE(MainWindow::DefaultOptions().DecimalSeparator, separator.toStdString());

    const Inputs inputs = InputsFor(button, grid_);
    Reference reference(grid_, separator.toStdString());
    reference.Type(inputs);
    reference.Run(button);

    MainWindow window;
    window.StartUp();
    window.show();
    ModalDriver driver;
    LoadGrid(window, driver, QString::fromStdString(grid_));
    Type(window, inputs);
    Click(window, button.toLatin1().constData());

    QCOMPARE(driver.Texts(), QStringList());
    QVERIFY(reference.Window.Messages.empty());
    for (FieldId id : AllFields()) {
        QCOMPARE(Field(window, id)->text(), Utf8(reference.Window.Field(id)));
    }
    // Every field holds a value: inputs, the cell block and all the other forms of the point.
    for (FieldId id : AllFields()) {
        QVERIFY2(!Field(window, id)->text().isEmpty(), hte::engine::FieldName(id).c_str());
    }
    QVERIFY(Field(window, hte::engine::Text4(5))->text().contains(separator));
}

void ConversionTest::withoutGrid_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("Command6 HTRS07 (X,Y,Z)") << "Command6";
    QTest::newRow("Command4 HTRS07 (TM07)") << "Command4";
    QTest::newRow("Command7 ΕΓΣΑ-87 (TM87)") << "Command7";
}

void ConversionTest::withoutGrid() {
    QFETCH(QString, button);
    MainWindow window;
    window.StartUp();
    window.show();
    Type(window, {{"Text2(0)", "4607190.077"},
                  {"Text2(1)", "2025565.765"},
                  {"Text2(4)", "3905207.896"},
                  {"Text2(5)", "476543.21"},
                  {"Text2(6)", "2205432.1"},
                  {"Text2(7)", "150"},
                  {"Text4(2)", "476393.64"},
                  {"Text4(3)", "4205144.739"},
                  {"Text4(4)", "121.639"}});
    std::map<std::string, QString> before;
    for (FieldId id : AllFields()) {
        before[hte::engine::FieldName(id)] = Field(window, id)->text();
    }
    const QImage sketchBefore = window.findChild<hte::ui::CellSketchWidget*>("Picture1")->Image();

    ModalDriver driver;
    Click(window, button.toLatin1().constData());
    QCOMPARE(driver.Texts(), QStringList{Utf8(hte::engine::Msg::NoGrid)});
    QCOMPARE(driver.Boxes[0].Title, Utf8(hte::window::ProgramTitle));
    QVERIFY(driver.Boxes[0].NoIcon);
    QVERIFY(driver.Boxes[0].OnlyOk);
    QVERIFY(driver.Boxes[0].ApplicationModal);
    for (FieldId id : AllFields()) {
        QCOMPARE(Field(window, id)->text(), before[hte::engine::FieldName(id)]);
    }
    QCOMPARE(window.findChild<hte::ui::CellSketchWidget*>("Picture1")->Image(), sketchBefore);
}

// The engine's point at (x, y) units is the pixel (x / 15, y / 15): blue, with the red outline of the
// 50-unit circle (3.3 pixels) around it.
void ConversionTest::sketchShowsThePoint() {
    WriteSmallGrid();
    Reference reference(grid_, ".");
    reference.Type(Tm07Point);
    reference.App.ConvertFromTm07();
    const auto point =
        std::find_if(reference.Window.Sketch.begin(), reference.Window.Sketch.end(),
                     [](const auto& op) { return op.What == hte::test::SketchOp::Kind::Point; });
    QVERIFY(point != reference.Window.Sketch.end());

    MainWindow window;
    window.StartUp();
    window.show();
    ModalDriver driver;
    LoadGrid(window, driver, QString::fromStdString(grid_));
    Type(window, Tm07Point);
    Click(window, "Command4");
    const QImage image = window.findChild<hte::ui::CellSketchWidget*>("Picture1")->grab().toImage();
    const int px = static_cast<int>(std::floor(point->X / 15.0));
    const int py = static_cast<int>(std::floor(point->Y / 15.0));
    QVERIFY(px > 5 && px < image.width() - 5 && py > 5 && py < image.height() - 5);
    QCOMPARE(image.pixelColor(px, py), Blue);
    QCOMPARE(CountColour(image, Blue), 1);
    for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
        bool red = false;
        for (int d = 2; d <= 4; ++d) {
            red = red || image.pixelColor(QPoint(px, py) + d * step) == Red;
        }
        QVERIFY2(red, qPrintable(QString("no red pixel towards %1, %2").arg(step.x()).arg(step.y())));
        QCOMPARE(image.pixelColor(QPoint(px, py) + step), QColor(255, 255, 0)); // an outline, not a disc
    }
    // A second point replaces the first.
    Type(window, {{"Text2(5)", "400300"}, {"Text2(6)", "2103700"}});
    Click(window, "Command4");
    const QImage second = window.findChild<hte::ui::CellSketchWidget*>("Picture1")->grab().toImage();
    QCOMPARE(CountColour(second, Blue), 1);
    QVERIFY(second.pixelColor(px, py) != Blue);
}

// With Spacing 2000 a point at u of 1900 m or more lies beyond the area's right edge: no blue pixel, and
// only the left part of the circle shows at the edge.
void ConversionTest::pointBeyondTheRightEdgeIsNotSeen() {
    WriteSmallGrid();
    MainWindow window;
    window.StartUp();
    window.show();
    ModalDriver driver;
    LoadGrid(window, driver, QString::fromStdString(grid_));
    for (const char* easting : {"401900", "401950.5", "403999"}) {
        Type(window, {{"Text2(5)", easting}, {"Text2(6)", "2101000"}, {"Text2(7)", "100"}});
        Click(window, "Command4");
        QVERIFY(window.findChild<QLineEdit*>("Text2(2)")->text().toDouble() >= 1900.0);
        const QImage image = window.findChild<hte::ui::CellSketchWidget*>("Picture1")->grab().toImage();
        QCOMPARE(CountColour(image, Blue), 0);
        int redAtEdge = 0;
        for (int y = 0; y < image.height(); ++y) {
            redAtEdge += image.pixelColor(image.width() - 1, y) == Red ? 1 : 0;
        }
        QVERIFY2(redAtEdge > 0, easting);
    }
    QCOMPARE(driver.Texts(), QStringList());
}

QTEST_MAIN(ConversionTest)
#include "ConversionTest.moc"
