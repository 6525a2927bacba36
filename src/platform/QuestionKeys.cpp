#include "platform/QuestionKeys.h"

#include "platform/HeldKeys.h"
#include "platform/KeyCatcher.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>

QuestionKeys::QuestionKeys(QWidget *question, KeyCatcher *keeper) : QObject(question), m_question(question), m_keeper(keeper)
{
    // On the question's own widgets, from before it takes the keys.
    question->installEventFilter(this);
    const auto widgets = question->findChildren<QWidget *>();
    for (QWidget *widget : widgets)
        widget->installEventFilter(this);
}

bool QuestionKeys::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::InputMethod)
        return false;
    // A catcher whose keys have gone (its form came, or none will) keeps nothing more.
    QWidget *focus = QApplication::focusWidget();
    if (!m_keeper || m_keeper->isHidden() || !focus || watched != static_cast<QObject *>(focus) || !m_question->isAncestorOf(focus))
        return false;
    if (type == QEvent::InputMethod) {
        m_keeper->composedElsewhere(static_cast<QInputMethodEvent *>(event));
        event->accept();
        return true;
    }
    auto *key = static_cast<QKeyEvent *>(event);
    if (type == QEvent::KeyRelease) {
        if (!m_down.remove(key->key()))
            return false;
    } else if (HeldKeys::isText(key) || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) {
        m_down.insert(key->key());
    } else {
        return false;
    }
    // Past the input method: it goes through it once the form's keys are taken again.
    m_keeper->keys().addRaw(key);
    key->accept();
    return true;
}
