// Answers the message boxes and file dialogs that a click opens, each exactly once, and records what they
// showed. A box is answered from the event loop of its own exec(), queued when the box is shown, so the
// answer never depends on timing; a widget already answered is never answered again.
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <deque>
#include <optional>
#include <vector>

class QFileDialog;
class QMessageBox;

namespace hte::ui {
class MainWindow;
}

namespace hte::test {

struct SeenBox {
    QString Title;
    QString Text;
    bool NoIcon = false;
    bool OnlyOk = false;
    bool ApplicationModal = false;
};

struct SeenDialog {
    QStringList NameFilters;
    QString Directory;
    QString Selected;
};

class ModalDriver : public QObject {
    Q_OBJECT

public:
    ModalDriver();
    ~ModalDriver() override;

    // The files that the dialogs choose, in order; nullopt, or none left, cancels.
    std::deque<std::optional<QString>> FileAnswers;

    std::vector<SeenBox> Boxes;
    std::vector<SeenDialog> Dialogs;
    // What went wrong while answering (a file dialog that would not take its answer); empty when all went
    // well.
    QStringList Problems;
    // Messages texts in order, for comparisons.
    QStringList Texts() const;

    // Hands the window the file answers through its own seam, so that no file dialog is shown at all.
    void AnswerFileQuestionsOf(ui::MainWindow& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Answer(QMessageBox* box);
    void Answer(QFileDialog* dialog);
    QString NextFileAnswer();
    bool FirstTime(QObject* widget);

    std::vector<QPointer<QObject>> answered_;
};

} // namespace hte::test
