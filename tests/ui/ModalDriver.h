// Answers the modal boxes and file dialogs that a click opens, from a timer, and records what they showed.
#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <optional>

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
};

class ModalDriver : public QObject {
    Q_OBJECT

public:
    ModalDriver();

    // The files that the dialogs choose, in order; nullopt, or none left, cancels.
    std::deque<std::optional<QString>> FileAnswers;

    std::vector<SeenBox> Boxes;
    std::vector<SeenDialog> Dialogs;
    // Messages texts in order, for comparisons.
    QStringList Texts() const;

private:
    void Poll();
    QTimer timer_;
};

} // namespace hte::test
