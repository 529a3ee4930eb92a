#include "tests/ui/ModalDriver.h"

#include "ui/MainWindow.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

using namespace hte::ui;

namespace hte::test {

ModalDriver::ModalDriver() {
    qApp->installEventFilter(this);
}

ModalDriver::~ModalDriver() {
    qApp->removeEventFilter(this);
}

QStringList ModalDriver::Texts() const {
    QStringList texts;
    for (const SeenBox& box : Boxes) {
        texts.append(box.Text);
    }
    return texts;
}

void ModalDriver::AnswerFileQuestionsOf(MainWindow& window) {
    window.SetFileChooser([this](QWidget*, const FileQuestion& question) {
        Dialogs.push_back({question.NameFilters, question.Directory, question.Selected});
        const QString answer = NextFileAnswer();
        return answer.isEmpty() ? std::nullopt : std::optional<QString>(answer);
    });
}

bool ModalDriver::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show) {
        return false;
    }
    // Queued: the call runs in the event loop that exec() enters right after showing the box.
    if (auto* box = qobject_cast<QMessageBox*>(watched); box != nullptr && FirstTime(box)) {
        QMetaObject::invokeMethod(
            this, [this, box = QPointer<QMessageBox>(box)] { box.isNull() ? void() : Answer(box); },
            Qt::QueuedConnection);
    } else if (auto* dialog = qobject_cast<QFileDialog*>(watched); dialog != nullptr && FirstTime(dialog)) {
        QMetaObject::invokeMethod(
            this,
            [this, dialog = QPointer<QFileDialog>(dialog)] { dialog.isNull() ? void() : Answer(dialog); },
            Qt::QueuedConnection);
    }
    return false;
}

bool ModalDriver::FirstTime(QObject* widget) {
    // A destroyed widget's pointer turns null, so a new widget at the same address counts as new.
    if (std::find(answered_.begin(), answered_.end(), widget) != answered_.end()) {
        return false;
    }
    answered_.emplace_back(widget);
    return true;
}

void ModalDriver::Answer(QMessageBox* box) {
    const auto buttons = box->buttons();
    Boxes.push_back({box->windowTitle(), box->text(), box->icon() == QMessageBox::NoIcon,
                     buttons.size() == 1 && box->standardButton(buttons.front()) == QMessageBox::Ok,
                     box->windowModality() == Qt::ApplicationModal});
    if (QAbstractButton* ok = box->button(QMessageBox::Ok); ok != nullptr) {
        ok->click();
    } else {
        box->reject();
    }
}

void ModalDriver::Answer(QFileDialog* dialog) {
    Dialogs.push_back({dialog->nameFilters(), dialog->directory().absolutePath(),
                       QFileInfo(dialog->selectedFiles().value(0)).fileName()});
    const QString answer = NextFileAnswer();
    if (answer.isEmpty()) {
        dialog->reject();
        return;
    }
    // Typed into the file name field, as a user would: QFileDialog::selectFile on a visible dialog whose
    // name field has the focus only selects the file in the list, which the file system model fills from
    // a thread of its own, so the dialog may not know the file yet and would refuse to accept.
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    if (name == nullptr) {
        Problems.append("the file dialog has no file name field");
        dialog->reject();
        return;
    }
    name->setText(answer);
    static_cast<QDialog*>(dialog)->accept(); // QFileDialog::accept, reached through the base
    if (dialog->isVisible()) {
        Problems.append("the file dialog did not accept " + answer);
        dialog->reject();
    }
}

QString ModalDriver::NextFileAnswer() {
    QString answer; // empty: cancel
    if (!FileAnswers.empty()) {
        if (FileAnswers.front().has_value()) {
            answer = *FileAnswers.front();
        }
        FileAnswers.pop_front();
    }
    return answer;
}

} // namespace hte::test
