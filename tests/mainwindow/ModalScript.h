#pragma once
// Answers the modal dialogs of a flow as a user would, in order: each step takes the next
// modal widget of its type. Message boxes that no step takes are answered with their OK
// button; every message text is recorded. Anything else nobody expected is recorded and
// rejected, so that a wrong flow fails its test instead of hanging it. Only the newest
// script answers: an older one still alive in the same test stays quiet.

#include "mainwindow/CInformationDlg.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>

class ModalScript : public QObject
{
public:
    ModalScript()
    {
        current() = this;
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, &ModalScript::tick);
        m_timer.start();
    }

    // The next modal widget of type T is handed to fn. fn runs outside the script's timer, so
    // the nested loops it starts (a button that opens the next dialog) let the script go on.
    template <typename T>
    ModalScript& then(std::function<void(T*)> fn)
    {
        m_steps.append({&T::staticMetaObject, [fn](QWidget* pWidget) { fn(static_cast<T*>(pWidget)); }});
        return *this;
    }

    ~ModalScript() override
    {
        if (current() == this)
            current() = nullptr;
    }

    bool finished() const { return m_steps.isEmpty(); }
    // Every step has run and no dialog is up any more.
    bool idle() const { return finished() && !QApplication::activeModalWidget(); }

    QStringList messages;   // texts of all message boxes shown, in order
    QStringList unexpected; // class names of the dialogs no step expected

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        // A dialog kept for reuse (the save question) counts as new at its next showing.
        if (pEvent->type() == QEvent::Hide)
            pWatched->setProperty(kSeen, QVariant());
        return false;
    }

private:
    struct SStep
    {
        const QMetaObject* pType;
        std::function<void(QWidget*)> fn;
    };
    static constexpr const char* kSeen = "modalScriptSeen";

    static ModalScript*& current()
    {
        static ModalScript* s_pCurrent = nullptr;
        return s_pCurrent;
    }

    void tick()
    {
        if (current() != this)
            return;
        QWidget* pModal = QApplication::activeModalWidget();
        if (!pModal || pModal->property(kSeen).toBool())
            return;
        pModal->setProperty(kSeen, true);
        pModal->installEventFilter(this);
        auto* pMessage = qobject_cast<CInformationDlg*>(pModal);
        if (pMessage)
            messages << pMessage->informationLabel->text();
        std::function<void(QWidget*)> fn;
        if (!m_steps.isEmpty() && m_steps.first().pType->cast(pModal)) {
            fn = m_steps.takeFirst().fn;
        } else if (pMessage) {
            fn = [](QWidget* pWidget) { static_cast<CInformationDlg*>(pWidget)->infoDlgButton1->click(); };
        } else {
            unexpected << QString::fromLatin1(pModal->metaObject()->className());
            fn = [](QWidget* pWidget) {
                if (auto* pDialog = qobject_cast<QDialog*>(pWidget))
                    pDialog->reject();
            };
        }
        QPointer<QWidget> guard(pModal);
        QTimer::singleShot(0, this, [guard, fn] {
            if (guard)
                fn(guard);
        });
    }

    QTimer m_timer;
    QList<SStep> m_steps;
};
