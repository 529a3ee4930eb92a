// Form1, the main window: the worksheet, the cell block, the grid information and eight buttons, and the
// Qt side of the window interface through which the commands read and write it.
#pragma once

#include "ui/HelpWindow.h"
#include "window/Application.h"
#include "window/WindowInterface.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;

namespace hte::ui {

class CellSketchWidget;

// The engine's "description|pattern|..." filter in Qt's form, "description (patterns)" per pair; "*.*"
// becomes "*" so that files without an extension match, and ";" between patterns becomes a blank.
QStringList QtNameFilters(std::string_view filter);

// Where the file dialog opens: the installed data folder beside the program when it holds the demo grid,
// else the build tree's data folder.
QString DemoGridFolder();
// Where the window's file dialog opens, and the file it has chosen there: the grid that the environment
// variable HTRS_EGSA_GRID names, as it names the grid of every command-line program, when its folder exists;
// else DemoGridFolder() with nothing chosen.
struct GridDialogStart {
    QString Directory;
    QString Selected;
};
GridDialogStart GridDialogPlace();

// The font and style at which every caption and value fits its control, and the translation of Qt's
// dialogs for the user's language (InstallDialogTranslation); main and the tests use both.
void PrepareApplication();
// Qt's dialog strings in the language of QLocale() (the user's, unless a default was set); Greek from the
// program's own translation.
void InstallDialogTranslation();

// What Label1 shows of the path it holds: the whole path, or the path elided in the middle to its width.
QString ShownPathText(const QLabel& label);

// The message box of ShowMessage, not yet shown: the program's title, the text, one plain OK button (no
// stock icon, whatever the style), and wide enough for the title in a window manager's title bar.
std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, const QString& text);
// The width that a title bar needs for this title: the title in a bold 14-pixel face (the size of most
// desktops' window titles), and room for the title bar's buttons. Never wider than the screen.
int TitleBarWidth(const QString& title, const QWidget* shownOn);

// What the window asks when it needs a grid file: the dialog's name filters and the folder it opens in.
struct FileQuestion {
    QStringList NameFilters;
    QString Directory;
    QString Selected; // a file of Directory chosen when the dialog opens, or empty
};

// Answers a FileQuestion with the chosen file's path, or nullopt when the user cancels.
using FileChooser = std::function<std::optional<QString>(QWidget* parent, const FileQuestion& question)>;

// The real answer: a modal QFileDialog ("CommonDialog1") for one existing file.
std::optional<QString> ChooseWithFileDialog(QWidget* parent, const FileQuestion& question);

class MainWindow : public QWidget, public window::WindowInterface {
    Q_OBJECT

public:
    explicit MainWindow(window::AppOptions options = DefaultOptions());
    ~MainWindow() override;

    // Options with the user's regional decimal separator.
    static window::AppOptions DefaultOptions();

    // The start-up step; main runs it before the window is first shown.
    void StartUp();
    window::Application& App() { return *app_; }

    // Command2 and Command3.
    void ShowInformation();
    void ShowHelp();
    // The help window while it exists.
    HelpWindow* Help() const { return help_; }

    // What EndProgram does last to end the event loop; the tests record it instead.
    void SetQuitAction(std::function<void()> quit) { quit_ = std::move(quit); }
    // Who answers the file question; the file dialog unless a test scripts the answers.
    void SetFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }

    std::string FieldText(engine::FieldId id) const override;
    void SetFieldText(engine::FieldId id, std::string_view text) override;
    void SetLabelCaption(window::LabelId id, std::string_view caption) override;
    void ClearSketch() override;
    void DrawCircle(double centreX, double centreY, double radius, window::Rgb colour) override;
    void SetPoint(double x, double y, window::Rgb colour) override;
    void ShowMessage(std::string_view text) override;
    std::optional<std::string> AskOpenFile(std::string_view filter) override;
    void EndProgram() override;

protected:
    // Closing from the title bar ends the program as Command5 does.
    void closeEvent(QCloseEvent* event) override;
    // A whole line pasted into an entry row's first field fills the row (window/PastedLine.h).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void WireButtons();
    // Runs one command; an exception is shown as a message and goes no further.
    void Run(const std::function<void()>& command);
    // Pastes the clipboard into the entry row's first field: a line of three numbers fills the row, any
    // other text goes into the field as a plain paste puts it.
    void PasteInto(QLineEdit* first);
    // The field that widget is, or nullopt.
    std::optional<engine::FieldId> FieldOf(const QObject* widget) const;

    std::unique_ptr<window::Application> app_;
    std::array<QLineEdit*, engine::TotalFieldCount> fields_{};
    std::array<QLabel*, 4> labels_{}; // by LabelId
    CellSketchWidget* sketch_ = nullptr;
    QPointer<HelpWindow> help_;
    std::function<void()> quit_;
    FileChooser chooseFile_ = ChooseWithFileDialog;
    bool ending_ = false;
    bool closing_ = false;
    std::string separator_; // the decimal separator the window reads and writes
};

} // namespace hte::ui
