#include "platform/KeyGate.h"

#include "platform/HeldKeys.h"
#include "platform/KeyCommands.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QWidget>

KeyGate::KeyGate(QWidget *form, HeldKeys *keys, QObject *parent) : QObject(parent), m_form(form), m_keys(keys)
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { watch(now); });
    watch(QApplication::focusWidget());
}

void KeyGate::watch(QWidget *widget)
{
    if (!widget || !m_form || !(widget == m_form || m_form->isAncestorOf(widget)) || m_watched.contains(widget))
        return;
    m_watched << widget;
    widget->installEventFilter(this);
}

bool KeyGate::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (m_passing || (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::InputMethod))
        return false;
    // The event as it reaches the focused widget of the form; compared by address first.
    QWidget *focus = QApplication::focusWidget();
    if (!focus || watched != static_cast<QObject *>(focus) || !m_form || !(focus == m_form || m_form->isAncestorOf(focus)))
        return false;
    if (type == QEvent::InputMethod) {
        auto *input = static_cast<QInputMethodEvent *>(event);
        m_keys->addComposed(input->commitString());
        // What is being composed still shows in the field.
        input->setCommitString(QString());
        m_sawComposition = true;
        return false;
    }
    auto *key = static_cast<QKeyEvent *>(event);
    if (type == QEvent::KeyRelease) {
        if (!m_down.remove(key->key()))
            return false;
        if (m_raw.remove(key->key()))
            m_keys->addRaw(key);
        return true;
    }
    const std::optional<KeyCommand> command = KeyCommands::commandFor(key);
    if (command && key->key() != Qt::Key_Backspace && key->key() != Qt::Key_Escape)
        return false;
    // A key that reached a widget which takes no input method (a page before its field has the
    // caret) passed by the input method: it goes through it when handed over.
    if (HeldKeys::acceptsInputMethod(focus)) {
        m_keys->addTyped(key);
    } else {
        m_keys->addRaw(key);
        m_raw.insert(key->key());
    }
    m_down.insert(key->key());
    key->accept();
    return true;
}
