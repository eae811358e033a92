#pragma once
// The program's real file dialogs (foundation/ui/QtDialogs.h) in a window
// test, answered as the user answers them: each file dialog that shows gets
// the next name of `typed` in its name box and Enter (Escape when none is
// left).  A question the file dialog asks of its own, a message box over
// it, has its text recorded in `asked`; `whileAsked` runs while it is open
// (what another program does meanwhile), and it is answered Yes.  For the
// life of the object the dialogs are Qt's own widgets, never the desktop's,
// and the dialogs installed before come back after it.

#include "foundation/ui/QtDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

class RealFileDialogs final : public QObject {
public:
    RealFileDialogs() : m_hadNative(!QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs)) {
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        m_previous = SetDialogUi(&m_ui);
        qApp->installEventFilter(this);
    }
    ~RealFileDialogs() override {
        qApp->removeEventFilter(this);
        SetDialogUi(m_previous);
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, !m_hadNative);
    }
    RealFileDialogs(const RealFileDialogs&) = delete;
    RealFileDialogs& operator=(const RealFileDialogs&) = delete;

    // The names typed, one per dialog shown, in turn.
    std::deque<QString> typed;
    // The texts of the questions the file dialogs asked of their own.
    QStringList asked;
    std::function<void()> whileAsked;
    // How many file dialogs were shown.
    int shown = 0;

protected:
    // Each answer runs from inside the modal loop of what it answers, once
    // that is up.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || event->spontaneous()) return false;
        if (auto* dialog = qobject_cast<QFileDialog*>(watched)) {
            ++shown;
            QMetaObject::invokeMethod(
                this,
                [this, files = QPointer<QFileDialog>(dialog)] {
                    if (files) Answer(*files);
                },
                Qt::QueuedConnection);
        } else if (auto* box = qobject_cast<QMessageBox*>(watched);
                   box && qobject_cast<QFileDialog*>(box->parentWidget())) {
            QMetaObject::invokeMethod(
                this,
                [this, question = QPointer<QMessageBox>(box)] {
                    if (question) AnswerQuestion(*question);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    void Answer(QFileDialog& dialog) {
        if (typed.empty()) {
            dialog.reject();
            return;
        }
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name) {
            ADD_FAILURE() << "the file dialog has no name box";
            dialog.reject();
            return;
        }
        name->setText(typed.front());
        typed.pop_front();
        QTest::keyClick(name, Qt::Key_Return);
        // Every question was answered Yes: a dialog still up took no name.
        if (dialog.isVisible()) {
            ADD_FAILURE() << "the file dialog took no name";
            dialog.reject();
        }
    }

    void AnswerQuestion(QMessageBox& box) {
        asked << box.text();
        if (whileAsked) whileAsked();
        if (QAbstractButton* yes = box.button(QMessageBox::Yes)) yes->click();
        else box.reject();
    }

    QtDialogUi m_ui;
    IDialogUi* m_previous = nullptr;
    bool m_hadNative;
};
