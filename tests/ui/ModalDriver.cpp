#include "tests/ui/ModalDriver.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace hte::test {

ModalDriver::ModalDriver() {
    connect(&timer_, &QTimer::timeout, this, &ModalDriver::Poll);
    timer_.start(10);
}

QStringList ModalDriver::Texts() const {
    QStringList texts;
    for (const SeenBox& box : Boxes) {
        texts.append(box.Text);
    }
    return texts;
}

void ModalDriver::Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        const auto buttons = box->buttons();
        Boxes.push_back({box->windowTitle(), box->text(), box->icon() == QMessageBox::NoIcon,
                         buttons.size() == 1 && box->standardButton(buttons.front()) == QMessageBox::Ok,
                         box->windowModality() == Qt::ApplicationModal});
        box->button(QMessageBox::Ok) != nullptr ? box->button(QMessageBox::Ok)->click() : box->reject();
    } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
        Dialogs.push_back({dialog->nameFilters(), dialog->directory().absolutePath()});
        std::optional<QString> answer;
        if (!FileAnswers.empty()) {
            answer = FileAnswers.front();
            FileAnswers.pop_front();
        }
        if (answer) {
            dialog->selectFile(*answer);
            static_cast<QDialog*>(dialog)->accept(); // QFileDialog::accept, reached through the base
        } else {
            dialog->reject();
        }
    }
}

} // namespace hte::test
