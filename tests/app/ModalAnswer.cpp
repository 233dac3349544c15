// Answers modal dialogs from the event loop: message boxes by their buttons,
// file dialogs by typing a name or cancelling.

#include "ModalAnswer.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

ModalAnswer::ModalAnswer(std::function<void(QWidget*)> answer) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this, answer = std::move(answer)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        timer_.stop();
        answered_ = true;
        answer(modal);
    });
    timer_.start();
}

std::unique_ptr<ModalAnswer> AnswerMessageBox(SeenMessageBox& seen, QMessageBox::StandardButton button) {
    return std::make_unique<ModalAnswer>([&seen, button](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) return;
        seen = {true, box->windowTitle(), box->text(), box->icon()};
        if (QAbstractButton* chosen = box->button(button)) QTest::mouseClick(chosen, Qt::LeftButton);
    });
}

std::unique_ptr<ModalAnswer> AnswerFileDialog(const QString& name, std::function<void(QFileDialog&)> look) {
    return std::make_unique<ModalAnswer>([name, look = std::move(look)](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) return;
        if (look) look(*dialog);
        if (name.isEmpty()) {
            auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
            QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
            return;
        }
        auto* field = dialog->findChild<QLineEdit*>("fileNameEdit");
        field->clear();
        QTest::keyClicks(field, name);
        QTest::keyClick(field, Qt::Key_Return);
    });
}
