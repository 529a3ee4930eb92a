#include "ui/MainWindow.h"

#include "ui/CellSketchWidget.h"
#include "ui/Documentation.h"
#include "ui/HelpWindow.h"
#include "window/Form1Layout.h"
#include "window/HelpText.h"
#include "window/PastedLine.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTranslator>

#include <algorithm>
#include <exception>
#include <map>

namespace hte::ui {

using namespace hte::engine;

using namespace hte::window;

namespace {

constexpr std::string_view DemoGridName = "synthetic-demo-grid.dne";

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QFont ProgramFont() {
    // Measured as the layout test measures, at whole pixel sizes, for DejaVu Sans, DejaVu Sans Condensed,
    // Liberation Sans and Liberation Sans Narrow: Liberation Sans Narrow at 12 pixels is the largest that
    // leaves at least one pixel around every caption and value (its tightest: the wrapped caption of
    // Command2, 1 pixel; a row caption's height, 1 pixel; "i+1, j+1" 6 pixels wide of its label;
    // "-2000000.000" 18 pixels short of its field). Liberation Sans overflows "ΜΕΤΑΣΧΗΜΑΤΙΣΜΟΣ ΣΥΝ/ΝΩΝ" at
    // 11 pixels, DejaVu Sans Condensed "i+1, j+1" at 11. The face has the Greek glyphs. A pixel size, like
    // the layout, keeps the proportions on any screen resolution.
    QFont font(QStringLiteral("Liberation Sans Narrow"));
    font.setPixelSize(12);
    return font;
}

QFont DialogFont() {
    // The help window, the message box and the file dialog: running text, in the regular width. At 11
    // pixels a line takes 12, so the forty help lines of one press fill the help window's 498 pixels,
    // and its widest line takes 484 of the 521.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    return font;
}

QRect PixelRect(const ControlLayout& control) {
    return {TwipsToPixels(control.X), TwipsToPixels(control.Y), TwipsToPixels(control.Width),
            TwipsToPixels(control.Height)};
}

// A push button whose caption wraps onto several lines within the button; text() stays the caption.
class WrappingButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text.clear();
        painter.drawControl(QStyle::CE_PushButton, option);
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(rect().adjusted(3, 2, -3, -2), Qt::AlignCenter | Qt::TextWordWrap, text());
    }
};

// Label1: the grid file's path. text() stays the whole path; when it does not fit, the label draws it
// elided in the middle, so that both the start of the folder and the file name stay in sight, and the
// whole path is its tooltip.
class PathLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        drawFrame(&painter);
        const QRect room = contentsRect().adjusted(indent(), 0, 0, 0);
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(room, static_cast<int>(alignment()), ShownPathText(*this));
    }
};

} // namespace

QString ShownPathText(const QLabel& label) {
    const int room = label.contentsRect().width() - label.indent();
    return label.fontMetrics().elidedText(label.text(), Qt::ElideMiddle, room);
}

QStringList QtNameFilters(std::string_view filter) {
    const QStringList parts = FromUtf8(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString trimmed = pattern.trimmed();
            if (!trimmed.isEmpty()) {
                patterns.append(trimmed == QStringLiteral("*.*") ? QStringLiteral("*") : trimmed);
            }
        }
        if (patterns.isEmpty()) {
            continue;
        }
        filters.append(QStringLiteral("%1 (%2)").arg(parts[i].trimmed(), patterns.join(QLatin1Char(' '))));
    }
    return filters;
}

QString DemoGridFolder() {
    const QDir installed(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/htrs-egsa"));
    if (installed.exists(FromUtf8(DemoGridName))) {
        return QDir::cleanPath(installed.absolutePath());
    }
    const QDir built(QStringLiteral(HTE_BUILD_DATA_DIR));
    return built.exists() ? built.absolutePath() : QString();
}

GridDialogStart GridDialogPlace() {
    const QString named = qEnvironmentVariable("HTRS_EGSA_GRID");
    if (!named.isEmpty()) {
        const QFileInfo grid(named);
        if (grid.absoluteDir().exists()) {
            return {QDir::cleanPath(grid.absolutePath()), grid.fileName()};
        }
    }
    return {DemoGridFolder(), {}};
}

void InstallDialogTranslation() {
    // Qt's own translation of its dialogs for the user's language where the system has one; for Greek,
    // which Qt 6.4 lacks, the program's own. Replaced, not stacked, when the language changes.
    static QTranslator* installed = nullptr;
    if (installed != nullptr) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    const QLocale locale;
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QStringLiteral(":/translations"))) {
        installed = translator.release();
        QCoreApplication::installTranslator(installed);
    }
}

void PrepareApplication() {
    // One style everywhere: the layout is in fixed pixels and the colours live in the palette.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        QApplication::setStyle(fusion);
    }
    QApplication::setFont(DialogFont());
    InstallDialogTranslation();
}

AppOptions MainWindow::DefaultOptions() {
    AppOptions options;
    options.DecimalSeparator = QLocale().decimalPoint().toStdString();
    return options;
}

MainWindow::MainWindow(window::AppOptions options)
    : QWidget(nullptr), quit_([] { QCoreApplication::quit(); }) {
    setObjectName("Form1");
    setWindowTitle(FromUtf8(Form1Caption));
    setFont(ProgramFont());
    setFixedSize(TwipsToPixels(Form1ClientWidth), TwipsToPixels(Form1ClientHeight));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().topLeft());
    }
    BuildControls();
    separator_ = options.DecimalSeparator;
    app_ = std::make_unique<Application>(*this, std::move(options));
    WireButtons();
    fields_[FieldSlot(Text2(0))]->setFocus();
}

MainWindow::~MainWindow() {
    // The help window has no owner; it goes with the main window in any case.
    delete help_.data();
}

void MainWindow::BuildControls() {
    QGroupBox* frame = nullptr;
    std::map<std::string_view, QWidget*> byName;
    for (const ControlLayout& control : Form1Controls()) {
        const QString caption = FromUtf8(control.Caption);
        QWidget* widget = nullptr;
        switch (control.Kind) {
        case ControlKind::Frame:
            frame = new QGroupBox(caption, this);
            widget = frame;
            break;
        case ControlKind::Label: {
            auto* label =
                control.Name == "Label1" ? new PathLabel(caption, frame) : new QLabel(caption, frame);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            label->setIndent(1);
            if (control.Border) {
                label->setFrameStyle(QFrame::Box | QFrame::Plain);
                label->setLineWidth(1);
            }
            widget = label;
            break;
        }
        case ControlKind::Field:
            widget = new QLineEdit(frame);
            break;
        case ControlKind::Button: {
            QPushButton* button = control.Name == "Command2" ? new WrappingButton(caption, frame)
                                                             : new QPushButton(caption, frame);
            // No default button: Enter and Escape press nothing.
            button->setAutoDefault(false);
            button->setDefault(false);
            widget = button;
            break;
        }
        case ControlKind::Picture:
            sketch_ = new CellSketchWidget(frame);
            sketch_->setFocusPolicy(Qt::StrongFocus);
            widget = sketch_;
            break;
        }
        widget->setObjectName(FromUtf8(control.Name));
        widget->setGeometry(PixelRect(control));
        if (control.Colour != Background::Default && control.Kind != ControlKind::Picture) {
            const Rgb rgb = BackgroundRgb(control.Colour);
            QPalette pal = widget->palette();
            pal.setColor(control.Kind == ControlKind::Field ? QPalette::Base : QPalette::Window,
                         QColor(rgb.R, rgb.G, rgb.B));
            widget->setPalette(pal);
            widget->setAutoFillBackground(control.Kind != ControlKind::Field);
        }
        byName[control.Name] = widget;
    }
    // The sketch area covers the edges of its corner labels, as a window covers its lightweight labels.
    sketch_->raise();

    for (FieldGroup group : {FieldGroup::Text1, FieldGroup::Text2, FieldGroup::Text3, FieldGroup::Text4}) {
        for (int i = 0; i < FieldCount(group); ++i) {
            const FieldId id{group, i};
            fields_[FieldSlot(id)] = qobject_cast<QLineEdit*>(byName.at(FieldName(id)));
        }
    }
    for (LabelId id : {LabelId::Label1, LabelId::Label13_0, LabelId::Label13_1, LabelId::Label13_2}) {
        labels_[static_cast<int>(id)] = qobject_cast<QLabel*>(byName.at(LabelName(id)));
    }
    for (FieldGroup group : {FieldGroup::Text1, FieldGroup::Text2, FieldGroup::Text3, FieldGroup::Text4}) {
        for (int i = 0; i < FieldCount(group); ++i) {
            if (EntryRowFrom({group, i})) {
                fields_[FieldSlot({group, i})]->installEventFilter(this);
            }
        }
    }
    QWidget* previous = nullptr;
    for (std::string_view name : Form1TabOrder) {
        QWidget* next = byName.at(name);
        if (previous != nullptr) {
            QWidget::setTabOrder(previous, next);
        }
        previous = next;
    }
}

void MainWindow::WireButtons() {
    const std::pair<const char*, std::function<void()>> wiring[] = {
        {"Command1", [this] { app_->LoadGrid(); }},
        {"Command2", [this] { ShowInformation(); }},
        {"Command3", [this] { ShowHelp(); }},
        {"Command4", [this] { app_->ConvertFromTm07(); }},
        {"Command5", [this] { app_->ExitProgram(); }},
        {"Command6", [this] { app_->ConvertFromHtrs07Xyz(); }},
        {"Command7", [this] { app_->ConvertFromTm87(); }},
        {"Command8", [this] { app_->ClearFields(); }},
    };
    for (const auto& [name, command] : wiring) {
        auto* button = findChild<QPushButton*>(QString::fromLatin1(name));
        connect(button, &QPushButton::clicked, this, [this, command] { Run(command); });
    }
}

void MainWindow::Run(const std::function<void()>& command) {
    try {
        command();
    } catch (const std::exception& error) {
        ShowMessage(std::string("Απρόβλεπτο σφάλμα: ") + error.what());
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (field == nullptr || !FieldOf(field)) {
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
        PasteInto(field);
        return true;
    }
    if (event->type() == QEvent::ContextMenu) {
        // The field's own menu, with its Paste through the same rule. Qt names that action by its words and
        // its shortcut only ("&Paste\tCtrl+V", in the user's language): the shortcut finds it.
        const std::unique_ptr<QMenu> menu(field->createStandardContextMenu());
        const QString shortcut =
            QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
        for (QAction* action : menu->actions()) {
            if (!shortcut.isEmpty() && action->text().endsWith(shortcut)) {
                action->disconnect();
                connect(action, &QAction::triggered, this, [this, field] { PasteInto(field); });
            }
        }
        menu->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

std::optional<FieldId> MainWindow::FieldOf(const QObject* widget) const {
    for (FieldGroup group : {FieldGroup::Text1, FieldGroup::Text2, FieldGroup::Text3, FieldGroup::Text4}) {
        for (int i = 0; i < FieldCount(group); ++i) {
            if (fields_[FieldSlot({group, i})] == widget) {
                return FieldId{group, i};
            }
        }
    }
    return std::nullopt;
}

void MainWindow::PasteInto(QLineEdit* first) {
    const QString text = QGuiApplication::clipboard()->text();
    const std::optional<FieldId> id = FieldOf(first);
    const auto row = id ? EntryRowFrom(*id) : std::nullopt;
    const auto texts = SplitPastedLine(text.toStdString(), separator_);
    if (!row || !texts || first->isReadOnly()) {
        first->paste();
        return;
    }
    for (std::size_t k = 0; k < row->size(); ++k) {
        QLineEdit* field = fields_[FieldSlot((*row)[k])];
        field->setText(FromUtf8((*texts)[k]));
        field->setCursorPosition(0);
    }
}

void MainWindow::StartUp() {
    app_->StartUp();
}

void MainWindow::ShowInformation() {
    for (const std::string& text : InformationMessagesFor(DocumentationFolder().toStdString())) {
        ShowMessage(text);
    }
}

void MainWindow::ShowHelp() {
    if (help_.isNull()) {
        help_ = new HelpWindow();
    }
    // A minimised window stays minimised through show() and raise(): clear that state first, so that the
    // help comes to the front in any case (a maximised window stays maximised).
    if (help_->isMinimized()) {
        help_->setWindowState(help_->windowState() & ~Qt::WindowMinimized);
    }
    help_->show();
    help_->raise();
    help_->activateWindow();
    PrintHelpText(*help_);
}

std::string MainWindow::FieldText(FieldId id) const {
    return fields_[FieldSlot(id)]->text().toStdString();
}

void MainWindow::SetFieldText(FieldId id, std::string_view text) {
    QLineEdit* field = fields_[FieldSlot(id)];
    field->setText(FromUtf8(text));
    field->setCursorPosition(0);
}

void MainWindow::SetLabelCaption(LabelId id, std::string_view caption) {
    QLabel* label = labels_[static_cast<int>(id)];
    label->setText(FromUtf8(caption));
    if (id == LabelId::Label1) {
        label->setToolTip(label->text());
    }
}

void MainWindow::ClearSketch() {
    sketch_->Clear();
}

void MainWindow::DrawCircle(double centreX, double centreY, double radius, Rgb colour) {
    sketch_->DrawCircle(centreX, centreY, radius, colour);
}

void MainWindow::SetPoint(double x, double y, Rgb colour) {
    sketch_->SetPoint(x, y, colour);
}

int TitleBarWidth(const QString& title, const QWidget* shownOn) {
    // Title bar buttons (close, maximise, minimise, often a menu) and the margins around the title.
    constexpr int ButtonsAndMargins = 150;
    QFont font = QApplication::font();
    font.setPixelSize(14);
    font.setBold(true);
    int width = QFontMetrics(font).horizontalAdvance(title) + ButtonsAndMargins;
    if (const QScreen* screen = shownOn != nullptr ? shownOn->screen() : QGuiApplication::primaryScreen()) {
        width = std::min(width, screen->availableGeometry().width());
    }
    return width;
}

std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, const QString& text) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, FromUtf8(ProgramTitle), text,
                                             QMessageBox::Ok, parent);
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::ApplicationModal);
    // Some styles and desktop themes give dialog buttons stock icons; the design has a plain OK.
    box->button(QMessageBox::Ok)->setIcon(QIcon());
    // QMessageBox fits its width to its text and to the title in the application's font, which is smaller
    // than a window manager's title font: a row as wide as the title bar needs keeps the title whole.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
        grid->addItem(new QSpacerItem(TitleBarWidth(box->windowTitle(), parent), 0, QSizePolicy::Fixed,
                                      QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    return box;
}

void MainWindow::ShowMessage(std::string_view text) {
    const std::unique_ptr<QMessageBox> box = MakeMessageBox(this, FromUtf8(text));
    box->exec();
}

std::optional<QString> ChooseWithFileDialog(QWidget* parent, const FileQuestion& question) {
    QFileDialog dialog(parent);
    dialog.setObjectName("CommonDialog1");
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!question.NameFilters.isEmpty()) {
        dialog.setNameFilters(question.NameFilters);
    }
    if (!question.Directory.isEmpty()) {
        dialog.setDirectory(question.Directory);
    }
    if (!question.Selected.isEmpty()) {
        dialog.selectFile(question.Selected);
    }
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty()) {
        return std::nullopt;
    }
    return chosen.first();
}

std::optional<std::string> MainWindow::AskOpenFile(std::string_view filter) {
    const GridDialogStart start = GridDialogPlace();
    const std::optional<QString> chosen =
        chooseFile_(this, {QtNameFilters(filter), start.Directory, start.Selected});
    if (!chosen || chosen->isEmpty()) {
        return std::nullopt;
    }
    return QFile::encodeName(*chosen).toStdString();
}

void MainWindow::EndProgram() {
    ending_ = true;
    if (!help_.isNull()) {
        help_->close(); // discarded on close
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != this && window->isVisible()) {
            window->close();
        }
    }
    if (!closing_) {
        close();
    }
    quit_();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!ending_) {
        closing_ = true;
        Run([this] { app_->ExitProgram(); });
        if (!ending_) {
            EndProgram();
        }
        closing_ = false;
    }
    event->accept();
}

} // namespace hte::ui
