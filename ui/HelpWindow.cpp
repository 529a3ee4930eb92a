/*
 * Shows the help text as lines painted straight onto a fixed-size window. PrintHelpText fetches
 * the lines and appends them through PrintLine, which stores each one and asks for a repaint;
 * paintEvent then redraws the stored list from the top. Hiding the window keeps that list, so
 * printing again adds a second copy below the first.
 */
#include "ui/HelpWindow.h"

#include "ui/Documentation.h"
#include "window/Form1Layout.h"
#include "window/HelpText.h"

#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace hte::ui {

using namespace hte::window;

namespace {

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

HelpWindow::HelpWindow() : QWidget(nullptr) {
    setObjectName("Form2");
    // Closing destroys the object, so it must be created with new, and a holder must check that it
    // still exists, as MainWindow does with help_.isNull().
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(FromUtf8(HelpCaption));
    setFixedSize(TwipsToPixels(Form2ClientWidth), TwipsToPixels(Form2ClientHeight));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 192));
    setPalette(pal);
    setAutoFillBackground(true);

    returnButton_ = new QPushButton(FromUtf8(HelpReturnCaption), this);
    returnButton_->setObjectName("Command1");
    returnButton_->setAutoDefault(false);
    returnButton_->setGeometry(TwipsToPixels(120), TwipsToPixels(120), TwipsToPixels(1095),
                               TwipsToPixels(375));
    connect(returnButton_, &QPushButton::clicked, this, &QWidget::hide);
}

void HelpWindow::PrintLine(const QString& line) {
    lines_.append(line);
    update();
}

int HelpWindow::LineHeight() const {
    // Three lines cover the return button (8 + 25 pixels), and the forty lines of one press fit the
    // window's height of 498 pixels.
    constexpr int MinimumLineHeight = 12;
    return std::max(QFontMetrics(font()).lineSpacing(), MinimumLineHeight);
}

void HelpWindow::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics(font());
    const int step = LineHeight();
    // drawText places text by its baseline, so starting one ascent down puts the top of the first
    // line at the window's edge.
    int baseline = metrics.ascent();
    for (const QString& line : lines_) {
        // Compares the line's top, so a line cut by the lower edge is still drawn: at 12 pixels a
        // line and a height of 498, the last one starts at 492.
        if (baseline - metrics.ascent() >= height()) {
            break; // the rest lies below the lower edge
        }
        painter.drawText(0, baseline, line);
        baseline += step;
    }
}

void PrintHelpText(HelpWindow& window) {
    for (const std::string& line : HelpLinesFor(DocumentationFolder().toStdString())) {
        window.PrintLine(FromUtf8(line));
    }
}

} // namespace hte::ui
