// The main window as built: every control's class, place, caption, colour and border, the Tab chain, the
// state at start, the fit of the chosen font, Enter in a field, and the file dialog's filter.
#include "tests/ui/ModalDriver.h"
#include "ui/CellSketchWidget.h"
#include "ui/MainWindow.h"
#include "window/HelpText.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRawFont>
#include <QtTest>

using hte::ui::MainWindow;

namespace {

// A string_view need not end in a zero byte, so the length goes along with the pointer. That
// length counts bytes, not letters: a Greek letter takes two bytes in UTF-8 and becomes one QChar.
QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Wide values of what each kind of field shows: coordinates, offsets and corrections in the worksheet's
// 89-pixel fields; node corrections, rows and columns in the cell block's 65-pixel fields.
const QStringList WorksheetValues = {"4614567.644", "-2000000.000", "1999.999", "-0.370"};
// captionsAndValuesFit picks between the two lists by field width: 89 pixels takes the list above,
// any other width takes this one. The strings are only measured as text, so their widths matter
// and not their numeric values.
const QStringList CellBlockValues = {"-99.9999", "-.3700", "123456"};

} // namespace

// Qt Test runs the private slots in the order they are declared, and each test builds its own
// MainWindow, so nothing typed or opened in one test reaches the next. A slot named like another
// with _data added fills that test's table, and the test then runs once per row.
class MainWindowLayoutTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first test and so before any MainWindow is built. QTEST_MAIN has
    // already created the QApplication by then.
    void initTestCase() { hte::ui::PrepareApplication(); }
    void controls_data();
    void controls();
    void window();
    void tabChain();
    void startState();
    void captionsAndValuesFit();
    void enterRunsNoCommand();
    void nameFilters_data();
    void nameFilters();
};

// Geometry in logical pixels (twips / 15) relative to the parent: Form1 for Frame1, Frame1 for the rest.
// Colour: the background of the colour table, or none (QColor()) for the default.
void MainWindowLayoutTest::controls_data() {
    // The columns have to be declared before the first row, and every row streams its values in
    // this order and with these types. The names are what QFETCH asks for in controls(), so a
    // renamed column must be renamed there too.
    QTest::addColumn<QString>("className");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<bool>("border");
    // The row's tag is more than a label for the test log: controls() looks the widget up by it,
    // so it must equal the objectName exactly, brackets included. Frame1's place also shifts its
    // children: Label7(2) at (184, 16) inside the frame lies at (192, 40) in the window.
    QTest::newRow("Frame1") << QString("QGroupBox") << QRect(8, 24, 617, 345) << QString("Χειρισμοί")
                            << QColor() << false;
    // Neighbouring cells overlap by one pixel so that their borders fall together. This label
    // covers x from 184 to 272 and the next starts at 272; it covers y from 16 to 32 and the row
    // below starts at 32. Widths and positions therefore have to change together.
    QTest::newRow("Label7(2)") << QString("QLabel") << QRect(184, 16, 89, 17) << QString("         Χ ή (Ε)")
                               << QColor(255, 255, 192) << true;
    QTest::newRow("Label7(3)") << QString("QLabel") << QRect(272, 16, 89, 17) << QString("         Υ ή (Ν)")
                               << QColor(255, 255, 192) << true;
    QTest::newRow("Label7(4)") << QString("QLabel") << QRect(360, 16, 89, 17) << QString("         Z ή (Η)")
                               << QColor(255, 255, 192) << true;
    // Captions are compared character by character. The leading and doubled spaces count, and a
    // Latin letter in place of a Greek one that looks the same makes the row fail.
    QTest::newRow("Label7(6)") << QString("QLabel") << QRect(32, 32, 153, 17)
                               << QString(" Συν/νες  HTRS07,  Χ,Υ,Ζ -->") << QColor(255, 255, 192) << true;
    // For a field controls() reads the class, the geometry and the colour; caption and border only
    // fill their columns. Fields are 19 pixels high in rows 16 apart, so this one ends at y 50 and
    // overlaps the field below, which starts at 48, by three pixel rows.
    QTest::newRow("Text2(0)") << QString("QLineEdit") << QRect(184, 32, 89, 19) << QString("")
                              << QColor(192, 255, 192) << false;
    QTest::newRow("Text2(1)") << QString("QLineEdit") << QRect(272, 32, 89, 19) << QString("")
                              << QColor(192, 255, 192) << false;
    QTest::newRow("Text2(4)") << QString("QLineEdit") << QRect(360, 32, 89, 19) << QString("")
                              << QColor(192, 255, 192) << false;
    QTest::newRow("Label7(7)") << QString("QLabel") << QRect(32, 48, 153, 17)
                               << QString(" TM07 - HTRS07, Ε, Ν, H   -->") << QColor(255, 255, 192) << true;
    QTest::newRow("Text2(5)") << QString("QLineEdit") << QRect(184, 48, 89, 19) << QString("")
                              << QColor(192, 255, 192) << false;
    QTest::newRow("Text2(6)") << QString("QLineEdit") << QRect(272, 48, 89, 19) << QString("")
                              << QColor(192, 255, 192) << false;
    QTest::newRow("Text2(7)") << QString("QLineEdit") << QRect(360, 48, 89, 19) << QString("")
                              << QColor(192, 255, 192) << false;
    QTest::newRow("Label7(1)") << QString("QLabel") << QRect(128, 64, 57, 17) << QString("u,   v   -->")
                               << QColor(255, 255, 192) << true;
    // The second field colour. The green (192, 255, 192) belongs to the three rows of coordinates
    // that the captions of Command6, Command4 and Command7 name before their arrows; the other 17
    // fields have this one.
    QTest::newRow("Text2(2)") << QString("QLineEdit") << QRect(184, 64, 89, 19) << QString("")
                              << QColor(255, 224, 192) << false;
    QTest::newRow("Text2(3)") << QString("QLineEdit") << QRect(272, 64, 89, 19) << QString("")
                              << QColor(255, 224, 192) << false;
    QTest::newRow("Label7(0)") << QString("QLabel") << QRect(128, 80, 57, 17) << QString("Δe, Δn -->")
                               << QColor(255, 255, 192) << true;
    QTest::newRow("Text4(0)") << QString("QLineEdit") << QRect(184, 80, 89, 19) << QString("")
                              << QColor(255, 224, 192) << false;
    QTest::newRow("Text4(1)") << QString("QLineEdit") << QRect(272, 80, 89, 19) << QString("")
                              << QColor(255, 224, 192) << false;
    QTest::newRow("Label7(8)") << QString("QLabel") << QRect(32, 96, 153, 17)
                               << QString(" Συν/νες ΕΓΣΑ-87, Χ, Υ, Ζ -->") << QColor(255, 255, 192) << true;
    QTest::newRow("Text4(5)") << QString("QLineEdit") << QRect(184, 96, 89, 19) << QString("")
                              << QColor(255, 224, 192) << false;
    QTest::newRow("Text4(6)") << QString("QLineEdit") << QRect(272, 96, 89, 19) << QString("")
                              << QColor(255, 224, 192) << false;
    QTest::newRow("Text4(7)") << QString("QLineEdit") << QRect(360, 96, 89, 19) << QString("")
                              << QColor(255, 224, 192) << false;
    QTest::newRow("Label7(5)") << QString("QLabel") << QRect(32, 112, 153, 17)
                               << QString(" TM87 - ΕΓΣΑ-87, Ε, Ν, H   -->") << QColor(255, 255, 192) << true;
    QTest::newRow("Text4(2)") << QString("QLineEdit") << QRect(184, 112, 89, 19) << QString("")
                              << QColor(192, 255, 192) << false;
    QTest::newRow("Text4(3)") << QString("QLineEdit") << QRect(272, 112, 89, 19) << QString("")
                              << QColor(192, 255, 192) << false;
    QTest::newRow("Text4(4)") << QString("QLineEdit") << QRect(360, 112, 89, 19) << QString("")
                              << QColor(192, 255, 192) << false;
    QTest::newRow("Label4(0)") << QString("QLabel") << QRect(8, 136, 105, 25) << QString("Bin Αρχείο Δe, Δn")
                               << QColor() << true;
    QTest::newRow("Label1") << QString("QLabel") << QRect(112, 136, 497, 25) << QString("") << QColor()
                            << true;
    QTest::newRow("Label8") << QString("QLabel") << QRect(176, 176, 161, 17)
                            << QString("ΜΕΤΑΣΧΗΜΑΤΙΣΜΟΣ ΣΥΝ/ΝΩΝ") << QColor() << false;
    QTest::newRow("Label6") << QString("QLabel") << QRect(464, 24, 121, 17)
                            << QString("Κελί πλέγματος Δe, Δn") << QColor() << true;
    // The class name carries its namespace because the meta-object reports the qualified name. The
    // size given here is also the size expected of the grabbed picture, and the colour is the one
    // looked for in its corners.
    QTest::newRow("Picture1") << QString("hte::ui::CellSketchWidget") << QRect(496, 64, 57, 54) << QString("")
                              << QColor(255, 255, 0) << false;
    QTest::newRow("Label3(2)") << QString("QLabel") << QRect(464, 48, 33, 17) << QString("i+1, j")
                               << QColor(255, 255, 192) << true;
    QTest::newRow("Label3(3)") << QString("QLabel") << QRect(552, 48, 41, 17) << QString("i+1, j+1")
                               << QColor(255, 255, 192) << true;
    QTest::newRow("Label3(0)") << QString("QLabel") << QRect(464, 112, 33, 17) << QString("i, j")
                               << QColor(255, 255, 192) << true;
    QTest::newRow("Label3(1)") << QString("QLabel") << QRect(552, 112, 33, 17) << QString("i, j+1")
                               << QColor(255, 255, 192) << true;
    QTest::newRow("Label9(0)") << QString("QLabel") << QRect(464, 168, 129, 17)
                               << QString(" γραμμή (i)      στήλη (j)") << QColor() << true;
    // The fields of the cell block are 65 pixels wide instead of 89, and that width is what makes
    // captionsAndValuesFit try the shorter values in them.
    QTest::newRow("Text3(0)") << QString("QLineEdit") << QRect(464, 184, 65, 19) << QString("")
                              << QColor(255, 224, 192) << false;
    QTest::newRow("Text3(1)") << QString("QLineEdit") << QRect(528, 184, 65, 19) << QString("")
                              << QColor(255, 224, 192) << false;
    QTest::newRow("Label5(0)") << QString("QLabel") << QRect(408, 208, 121, 17)
                               << QString(" Κορυφές [m]    Δe") << QColor() << true;
    QTest::newRow("Label5(1)") << QString("QLabel") << QRect(528, 208, 65, 17) << QString("       Δn")
                               << QColor() << true;
    QTest::newRow("Label2(0)") << QString("QLabel") << QRect(408, 224, 57, 17) << QString("     (i, j)")
                               << QColor(255, 255, 192) << true;
    QTest::newRow("Text1(0)") << QString("QLineEdit") << QRect(464, 224, 65, 19) << QString("")
                              << QColor(255, 224, 192) << false;
    QTest::newRow("Text1(4)") << QString("QLineEdit") << QRect(528, 224, 65, 19) << QString("")
                              << QColor(255, 224, 192) << false;
    QTest::newRow("Label2(1)") << QString("QLabel") << QRect(408, 240, 57, 17) << QString("    (i, j+1)")
                               << QColor(255, 255, 192) << true;
    QTest::newRow("Text1(1)") << QString("QLineEdit") << QRect(464, 240, 65, 19) << QString("")
                              << QColor(255, 224, 192) << false;
    QTest::newRow("Text1(5)") << QString("QLineEdit") << QRect(528, 240, 65, 19) << QString("")
                              << QColor(255, 224, 192) << false;
    QTest::newRow("Label2(2)") << QString("QLabel") << QRect(408, 256, 57, 17) << QString("    (i+1, j)")
                               << QColor(255, 255, 192) << true;
    QTest::newRow("Text1(2)") << QString("QLineEdit") << QRect(464, 256, 65, 19) << QString("")
                              << QColor(255, 224, 192) << false;
    QTest::newRow("Text1(6)") << QString("QLineEdit") << QRect(528, 256, 65, 19) << QString("")
                              << QColor(255, 224, 192) << false;
    QTest::newRow("Label2(3)") << QString("QLabel") << QRect(408, 272, 57, 17) << QString("  (i+1, j+1)")
                               << QColor(255, 255, 192) << true;
    QTest::newRow("Text1(3)") << QString("QLineEdit") << QRect(464, 272, 65, 19) << QString("")
                              << QColor(255, 224, 192) << false;
    QTest::newRow("Text1(7)") << QString("QLineEdit") << QRect(528, 272, 65, 19) << QString("")
                              << QColor(255, 224, 192) << false;
    QTest::newRow("Label12(0)") << QString("QLabel") << QRect(408, 288, 73, 17) << QString("Γρ., Στήλες")
                                << QColor(255, 255, 192) << true;
    // An empty caption is a checked value too: the label has its border and colour from the start
    // but no text. startState checks the same once StartUp has run.
    QTest::newRow("Label13(0)") << QString("QLabel") << QRect(480, 288, 113, 17) << QString("")
                                << QColor(255, 224, 192) << true;
    QTest::newRow("Label12(1)") << QString("QLabel") << QRect(408, 304, 121, 17)
                                << QString("     Άνοιγμα Κανάβου") << QColor(255, 255, 192) << true;
    QTest::newRow("Label13(1)") << QString("QLabel") << QRect(528, 304, 65, 17) << QString("")
                                << QColor(255, 224, 192) << true;
    QTest::newRow("Label12(2)") << QString("QLabel") << QRect(408, 320, 57, 17) << QString("NΔ: Xo, Yo")
                                << QColor(255, 255, 192) << true;
    QTest::newRow("Label13(2)") << QString("QLabel") << QRect(464, 320, 129, 17) << QString("")
                                << QColor(255, 224, 192) << true;
    QTest::newRow("Command1") << QString("QPushButton") << QRect(8, 168, 81, 25) << QString("Βάλε αρχείο")
                              << QColor() << false;
    // The caption is wider than 81 pixels and has to wrap, which is why this button is 49 pixels
    // high where the others in its column have 25. captionsAndValuesFit checks both the wrapping
    // and the room.
    QTest::newRow("Command2") << QString("QPushButton") << QRect(8, 208, 81, 49)
                              << QString("Πληροφορίες άδεια περιορισμοί") << QColor() << false;
    QTest::newRow("Command3") << QString("QPushButton") << QRect(8, 272, 81, 25) << QString("Βοήθεια")
                              << QColor() << false;
    QTest::newRow("Command4") << QString("QPushButton") << QRect(152, 248, 201, 33)
                              << QString("HTRS07 (TM07) --> All others") << QColor() << false;
    QTest::newRow("Command5") << QString("QPushButton") << QRect(8, 312, 81, 25) << QString("Τέλος")
                              << QColor() << false;
    QTest::newRow("Command6") << QString("QPushButton") << QRect(152, 200, 201, 33)
                              << QString("HTRS07 (X,Y,Z) --> All others") << QColor() << false;
    QTest::newRow("Command7") << QString("QPushButton") << QRect(152, 296, 201, 33)
                              << QString("ΕΓΣΑ-87 (TM87) --> All others") << QColor() << false;
    // This button spans the two rows at y 64 and 80, to the left of Label7(1) and Label7(0). It
    // ends at x 128, the pixel column where those labels begin.
    QTest::newRow("Command8") << QString("QPushButton") << QRect(32, 64, 97, 33) << QString("Μηδένισε πεδία")
                              << QColor() << false;
}

void MainWindowLayoutTest::controls() {
    QFETCH(QString, className);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(QColor, background);
    QFETCH(bool, border);

    // The window is neither started nor shown, so the row checks what the constructor alone has
    // set up.
    MainWindow window;
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    const QList<QWidget*> found = window.findChildren<QWidget*>(name);
    // The search goes through all levels below the window. Asking for exactly one match catches a
    // missing control as well as two that share a name, which findChild would hide by returning
    // just one of them.
    QCOMPARE(found.size(), 1);
    QWidget* widget = found.front();
    // An exact match of the class name: a subclass with a meta-object of its own would fail here,
    // although the casts below would accept it.
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
    QCOMPARE(widget->geometry(), geometry);
    QCOMPARE(widget->parentWidget()->objectName(), name == "Frame1" ? QString("Form1") : QString("Frame1"));

    if (auto* label = qobject_cast<QLabel*>(widget)) {
        QCOMPARE(label->text(), caption);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->frameShape() == QFrame::Box && label->lineWidth() == 1, border);
        // Together with the line above this leaves two states. Without a border the first check
        // alone would still let through another shape, such as a panel, or a box with a thicker
        // line; this one demands no frame at all.
        QCOMPARE(label->frameShape() == QFrame::NoFrame, !border);
        // The palette colour of a label shows only if the label fills its own background. A row
        // without a colour therefore expects the fill to be off, and a row with one expects both
        // the fill and the colour.
        QCOMPARE(label->autoFillBackground(), background.isValid());
        if (background.isValid()) {
            QCOMPARE(label->palette().color(QPalette::Window), background);
        }
    } else if (auto* field = qobject_cast<QLineEdit*>(widget)) {
        QVERIFY(!field->isReadOnly());
        // A line edit paints the area behind its text with the Base role, where a label uses
        // Window.
        QCOMPARE(field->palette().color(QPalette::Base), background);
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
        QCOMPARE(button->text(), caption);
        // With neither flag set, Enter in a field has no button to press. enterRunsNoCommand tests
        // the same rule with real key presses.
        QVERIFY(!button->autoDefault());
        QVERIFY(!button->isDefault());
    } else if (auto* frame = qobject_cast<QGroupBox*>(widget)) {
        QCOMPARE(frame->title(), caption);
    } else {
        // The sketch area is yellow to the edge: no border.
        auto* sketch = qobject_cast<hte::ui::CellSketchWidget*>(widget);
        QVERIFY(sketch != nullptr);
        const QImage image = sketch->grab().toImage();
        // Holds at a device pixel ratio of 1. At a ratio of 2 the grabbed picture would measure
        // 114 by 108 pixels instead of 57 by 54.
        QCOMPARE(image.size(), geometry.size());
        // The two opposite corners, (0, 0) and (56, 53), touch all four edges between them, so a
        // border drawn around the area would show in both.
        for (const QPoint corner : {QPoint(0, 0), QPoint(image.width() - 1, image.height() - 1)}) {
            QCOMPARE(image.pixelColor(corner), background);
        }
    }
}

void MainWindowLayoutTest::window() {
    MainWindow window;
    QCOMPARE(window.objectName(), QString("Form1"));
    QCOMPARE(window.windowTitle(), Utf8(hte::window::Form1Caption));
    // The size counts QChars, not bytes, so Greek letters count once each. A changed caption needs
    // a new number here.
    QCOMPARE(window.windowTitle().size(), 74);
    QVERIFY(window.windowTitle().startsWith(QString::fromUtf8("Εκπαιδευτικό Λογισμικό \"")));
    // Equal minimum and maximum sizes keep the user from resizing the window. Frame1 ends at x 625
    // and y 369, which leaves 16 pixels to its right and 14 below it.
    QCOMPARE(window.minimumSize(), QSize(641, 383));
    QCOMPARE(window.maximumSize(), QSize(641, 383));
    QVERIFY(window.isWindow());
    // 26 fields, 30 labels, 8 buttons: nothing more and nothing less.
    QCOMPARE(window.findChildren<QLineEdit*>().size(), 26);
    // These totals complete the table of controls(). The table proves that each listed control
    // exists once, and the totals prove that there is no field, label or button beyond it.
    QCOMPARE(window.findChildren<QLabel*>().size(), 30);
    QCOMPARE(window.findChildren<QPushButton*>().size(), 8);
}

void MainWindowLayoutTest::tabChain() {
    MainWindow window;
    window.StartUp();
    window.show();
    // QApplication::focusWidget() returns null while no window of the program is active, so the
    // walk can start only after this wait.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The 35 controls that take the focus, the 26 fields, Picture1 and the 8 buttons, with the
    // first repeated at the end to show that the chain closes. The order is a fixed one and does
    // not follow the places on the form.
    const QStringList expected = {"Text2(0)", "Text2(1)", "Text2(4)", "Text4(2)", "Text4(3)", "Text4(4)",
                                  "Text2(5)", "Text2(6)", "Text2(7)", "Text1(0)", "Text1(1)", "Text1(2)",
                                  "Text1(3)", "Picture1", "Command1", "Command2", "Text2(2)", "Text2(3)",
                                  "Command5", "Text4(0)", "Text3(0)", "Command3", "Text1(4)", "Text1(5)",
                                  "Text1(6)", "Text1(7)", "Text4(1)", "Command6", "Command7", "Text3(1)",
                                  "Text4(5)", "Text4(6)", "Text4(7)", "Command4", "Command8", "Text2(0)"};
    QStringList seen = {QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString()};
    for (int i = 1; i < expected.size(); ++i) {
        // Each Tab goes to the widget that has the focus now, not to the one expected next. The
        // list seen is thus the real path, and the comparison after the loop shows where it leaves
        // the expected one.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen.append(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
    }
    QCOMPARE(seen, expected);
    // Shift+Tab walks the same chain backwards.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    // The loop ended back on Text2(0), so one step backwards has to cross the seam of the chain to
    // its last control.
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("Command8"));
}

void MainWindowLayoutTest::startState() {
    MainWindow window;
    window.StartUp();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (QLineEdit* field : window.findChildren<QLineEdit*>()) {
        QVERIFY2(field->text().isEmpty(), qPrintable(field->objectName()));
    }
    // These are the four labels whose caption is empty in the table of controls().
    for (const char* name : {"Label1", "Label13(0)", "Label13(1)", "Label13(2)"}) {
        QVERIFY(window.findChild<QLabel*>(name)->text().isEmpty());
    }
    const QImage sketch = window.findChild<hte::ui::CellSketchWidget*>("Picture1")->grab().toImage();
    // Each of the 57 by 54 pixels is compared, so a single line or point drawn before a grid is
    // loaded fails the test.
    for (int y = 0; y < sketch.height(); ++y) {
        for (int x = 0; x < sketch.width(); ++x) {
            QCOMPARE(sketch.pixelColor(x, y), QColor(255, 255, 0));
        }
    }
    // The window's own focusWidget() also answers when the window is not active, so waiting until
    // it is exposed is enough here.
    QCOMPARE(window.focusWidget()->objectName(), QString("Text2(0)"));
    QVERIFY(!window.App().GridLoaded());
}

// The chosen font: every caption within its control, Command2's on several lines within its height, and
// the widest values within a field.
void MainWindowLayoutTest::captionsAndValuesFit() {
    MainWindow window;
    // Showing the window applies the style and settles the fonts, so the measurements below are
    // those of the widgets as the user sees them.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (QLabel* label : window.findChildren<QLabel*>()) {
        const QFontMetrics metrics(label->font());
        // The advance includes the leading spaces that place the captions, and contentsRect leaves
        // out the border, so the text has to fit inside the line around it.
        QVERIFY2(metrics.horizontalAdvance(label->text()) + label->indent() <= label->contentsRect().width(),
                 qPrintable(label->objectName()));
        QVERIFY2(metrics.height() <= label->contentsRect().height(), qPrintable(label->objectName()));
    }
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        const QFontMetrics metrics(button->font());
        // The room for the caption is the button less 3 pixels at the sides and 2 at top and
        // bottom, for Command2 75 by 45. If a word is too wide or the lines are too many, the
        // bounding rectangle grows beyond the room and the check below fails.
        const QRect room = button->rect().adjusted(3, 2, -3, -2);
        const QRect needed = metrics.boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, button->text());
        QVERIFY2(room.contains(needed), qPrintable(button->objectName()));
    }
    auto* command2 = window.findChild<QPushButton*>("Command2");
    // Makes sure that the wrapping was put to the test: on one line the text would be wider than
    // the whole button.
    QVERIFY(QFontMetrics(command2->font()).horizontalAdvance(command2->text()) > command2->width());
    for (QLineEdit* field : window.findChildren<QLineEdit*>()) {
        QCOMPARE(field->height(), 19);
        // The room left for the text is 81 pixels in a field of 89 and 57 in a field of 65. A
        // field of a new width would be tried with the cell block's values.
        for (const QString& value : field->width() == 89 ? WorksheetValues : CellBlockValues) {
            field->setText(value);
            field->setCursorPosition(0);
            const QFontMetrics metrics(field->font());
            // What a line edit keeps for its text: the frame and Qt's fixed text margins of 2 pixels a side.
            QVERIFY2(metrics.horizontalAdvance(field->text()) <= field->width() - 2 * 2 - 2 * 2,
                     qPrintable(field->objectName() + " " + value));
        }
    }
    // The face itself, not a fallback that fontconfig chose in its place, and with the Greek letters.
    const QFont font = window.findChild<QLineEdit*>("Text2(0)")->font();
    // QFontInfo tells which font was really matched, while QFont::family() would only repeat the
    // name asked for. The test needs this family installed on the machine that runs it.
    QCOMPARE(QFontInfo(font).family(), QString("Liberation Sans Narrow"));
    const QRawFont raw = QRawFont::fromFont(font);
    // A raw font stands for one physical face and borrows no letters from others, so a letter it
    // lacks is noticed. The sample includes the final sigma and accented letters.
    for (QChar letter : QString("ΑΩαωΣσςΔάΆ")) {
        QVERIFY2(raw.supportsCharacter(letter), qPrintable(QString(letter)));
    }
}

void MainWindowLayoutTest::enterRunsNoCommand() {
    QString quits;
    MainWindow window;
    // Replaces the quit action by a note in a string, so that a Command5 set off by mistake is
    // reported by the last check.
    window.SetQuitAction([&quits] { quits += "quit"; });
    window.StartUp();
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    hte::test::ModalDriver driver;
    const QList<QLineEdit*> fields = window.findChildren<QLineEdit*>();
    for (QLineEdit* field : fields) {
        // All fields are filled before the first key is pressed. A command started by mistake
        // would then find input whichever field has the focus, and Command8 would show itself by
        // emptying the fields.
        field->setText(QString::fromLatin1("401234.5"));
    }
    for (QLineEdit* field : fields) {
        field->setFocus();
        // Return and the keypad's Enter are different key codes and both would press a default
        // button. Escape is tried as well because in a dialog it closes the window.
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClick(field, Qt::Key_Enter);
        QTest::keyClick(field, Qt::Key_Escape);
        // A default button would be clicked by an animated click, which presses it at once and releases it
        // later from a timer: a pressed button is the state that shows it, whatever the timing.
        for (QPushButton* button : window.findChildren<QPushButton*>()) {
            QVERIFY2(!button->isDown(), qPrintable(field->objectName() + " pressed " + button->objectName()));
        }
    }
    // From here on the checks look for what a command would have left behind: messages or dialogs
    // seen by the driver, changed fields, an open help window, a hidden main window or a noted
    // quit.
    QCOMPARE(driver.Texts(), QStringList());
    QCOMPARE(driver.Dialogs.size(), std::size_t{0});
    for (QLineEdit* field : fields) {
        QCOMPARE(field->text(), QString::fromLatin1("401234.5"));
    }
    QVERIFY(window.Help() == nullptr);
    QVERIFY(window.isVisible());
    QCOMPARE(quits, QString());
}

void MainWindowLayoutTest::nameFilters_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QStringList>("qt");
    // The input is the program's own constant, so a change to the grid dialog's filter has to be
    // repeated in this row. The order of the list is checked as well.
    QTest::newRow("the grid dialog's filter")
        << Utf8(hte::window::Application::GridFileFilter)
        << QStringList{"All Files (*)", "Text Files (*.txt)", "DTM Files (*.dtm)"};
    // The engine's text alternates description and pattern, parted by bars. Semicolons within a
    // pattern become the spaces that Qt expects: "*.dne;*.bin" turns into "(*.dne *.bin)".
    QTest::newRow("several patterns") << "Grids|*.dne;*.bin" << QStringList{"Grids (*.dne *.bin)"};
    // Three parts make one pair and a leftover. The leftover description is dropped and the pair
    // before it is kept.
    QTest::newRow("a description without a pattern") << "Grids|*.dne|Orphan" << QStringList{"Grids (*.dne)"};
    // The parts are "Nothing", an empty one, "Grids" and "*.dne". The empty part keeps its place,
    // so only the first pair is left out; if it were skipped while splitting, "Nothing" would be
    // paired with "Grids".
    QTest::newRow("an empty pattern") << "Nothing||Grids|*.dne" << QStringList{"Grids (*.dne)"};
    QTest::newRow("empty") << "" << QStringList{};
}

void MainWindowLayoutTest::nameFilters() {
    QFETCH(QString, engine);
    QFETCH(QStringList, qt);
    // toStdString() gives UTF-8, the encoding that Utf8() read the constant from, so descriptions
    // outside ASCII would survive the way there and back.
    QCOMPARE(hte::ui::QtNameFilters(engine.toStdString()), qt);
}

// Provides main(), which creates the QApplication and runs the slots. The moc output is included
// after it because the class is defined in this source file and that code needs to see its
// definition.
QTEST_MAIN(MainWindowLayoutTest)
#include "MainWindowLayoutTest.moc"
