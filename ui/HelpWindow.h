// Form2, the help window: a top-level window of its own (no owner, not modal) with a return button over
// its first lines and a text surface that only grows. Text past the lower or right edge is not seen.
#pragma once

#include <QStringList>
#include <QWidget>

class QPushButton;

namespace hte::ui {

class HelpWindow : public QWidget {
    Q_OBJECT

public:
    // Discarded when closed from its title bar; the return button only hides it.
    HelpWindow();

    // Writes one line below those already written.
    void PrintLine(const QString& line);
    const QStringList& Lines() const { return lines_; }
    QPushButton* ReturnButton() const { return returnButton_; }
    // Pixels from one line to the next.
    int LineHeight() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList lines_;
    QPushButton* returnButton_ = nullptr;
};

// Writes the 40 help lines into the window, after what it already holds.
void PrintHelpText(HelpWindow& window);

} // namespace hte::ui
