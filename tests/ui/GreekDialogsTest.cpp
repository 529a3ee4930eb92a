// Qt's own dialogs in the user's language: Greek from the program's translation under a Greek locale,
// Qt's English otherwise.
#include "ui/MainWindow.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

using hte::ui::MainWindow;

class GreekDialogsTest : public QObject {
    Q_OBJECT

private slots:
    // QTest runs this after each data row, failed ones included. The default locale and the
    // installed translation belong to the whole process, so without the reset a Greek row would
    // leak into what runs next.
    void cleanup() {
        QLocale::setDefault(QLocale::c());
        hte::ui::InstallDialogTranslation();
    }
    void dialogTexts_data();
    void dialogTexts();
};

void GreekDialogsTest::dialogTexts_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("ok");
    // The order must match the names list in dialogTexts, which pairs label i with text i.
    QTest::addColumn<QStringList>("fileDialogLabels"); // look in, file name, files of type
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("cancel");
    // The & marks the mnemonic letter; text() returns it too, so it is part of the expected
    // string.
    QTest::newRow("el_GR") << QLocale(QLocale::Greek, QLocale::Greece) << QString("Εντάξει")
                           << QStringList{"Αναζήτηση σε:", "Όνομα &αρχείου:", "Αρχεία τύπου:"}
                           << QString("Ά&νοιγμα") << QString("Άκυρο");
    QTest::newRow("C") << QLocale::c() << QString("OK")
                       << QStringList{"Look in:", "File &name:", "Files of type:"} << QString("&Open")
                       << QString("Cancel");
}

void GreekDialogsTest::dialogTexts() {
    QFETCH(QLocale, locale);
    QFETCH(QString, ok);
    QFETCH(QStringList, fileDialogLabels);
    QFETCH(QString, open);
    QFETCH(QString, cancel);
    // Set before the window and the dialogs are built, so that their texts are made under this
    // row's locale.
    QLocale::setDefault(locale);
    hte::ui::PrepareApplication();

    MainWindow window;
    const auto box = hte::ui::MakeMessageBox(&window, QStringLiteral("x"));
    QCOMPARE(box->button(QMessageBox::Ok)->text(), ok);

    // Qt's own file dialog, as the window shows it where the desktop offers no native one.
    QFileDialog dialog(&window);
    // A native dialog would have no Qt child widgets for findChild to reach.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Open mode with an existing file gives the accept button its Open role and text; save mode
    // would show Save.
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    const QStringList names = {"lookInLabel", "fileNameLabel", "fileTypeLabel"};
    for (qsizetype i = 0; i < names.size(); ++i) {
        auto* label = dialog.findChild<QLabel*>(names[i]);
        // Qt's internal object names are looked up here; QVERIFY2 returns on a null label before
        // text() dereferences it.
        QVERIFY2(label != nullptr, qPrintable(names[i]));
        QCOMPARE(label->text(), fileDialogLabels[i]);
    }
    auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
    QVERIFY(buttons != nullptr);
    QCOMPARE(buttons->button(QDialogButtonBox::Open)->text(), open);
    QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), cancel);
}

QTEST_MAIN(GreekDialogsTest)
#include "GreekDialogsTest.moc"
