#include "platform/KeyCatcher.h"

#include "platform/InputMethodFeed.h"
#include "platform/KeyCommands.h"

#include <QApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>

KeyCatcher::KeyCatcher(QWidget *window) : QWidget(window)
{
    setObjectName(QStringLiteral("molan.keyCatcher"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Where the input method shows what it composes: about where the form's field comes.
    if (window)
        setGeometry(window->width() / 2, window->height() / 3, 1, 1);
    // Only a shown widget takes the keys.
    show();
}

void KeyCatcher::take(Qt::FocusReason reason)
{
    if (QApplication::focusWidget() != this)
        setFocus(reason);
    feedRaw();
}

void KeyCatcher::handOver(QWidget *field)
{
    if (!field || QApplication::focusWidget() != this)
        return;
    // No commit on the way (the catcher has no input-method attribute): the engine goes on
    // composing into the field.
    m_handingOver = true;
    field->setFocus(Qt::OtherFocusReason);
    m_handingOver = false;
}

void KeyCatcher::endComposition()
{
    // What it showed is what the person typed so far.
    m_keys.addComposed(std::exchange(m_preedit, QString()));
    QGuiApplication::inputMethod()->reset();
}

void KeyCatcher::composedElsewhere(QInputMethodEvent *event)
{
    m_keys.addComposed(event->commitString());
    m_preedit = event->preeditString();
}

void KeyCatcher::feedRaw()
{
    if (QApplication::focusWidget() != this || !m_keys.hasRaw())
        return;
    // An Esc among them acts once they are all kept: the keys after it are kept after it.
    bool escape = false;
    for (const auto &key : m_keys.takeRaw()) {
        if (InputMethodFeed::feed(key.get()) || key->type() != QEvent::KeyPress)
            continue;
        m_keys.addTyped(key.get());
        escape = escape || isEscape(key.get());
    }
    if (escape)
        Q_EMIT escapePressed();
}

bool KeyCatcher::isEscape(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool KeyCatcher::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        // Not held (a command of the window): it goes on up to the window.
        if (!m_keys.addTyped(key)) {
            key->ignore();
            return false;
        }
        key->accept();
        if (isEscape(key))
            Q_EMIT escapePressed();
        return true;
    }
    case QEvent::KeyRelease:
        event->accept();
        return true;
    case QEvent::InputMethod:
        inputMethodEvent(static_cast<QInputMethodEvent *>(event));
        return true;
    case QEvent::InputMethodQuery: {
        auto *query = static_cast<QInputMethodQueryEvent *>(event);
        for (uint bit = 0; bit < 32; ++bit) {
            const auto asked = Qt::InputMethodQuery(uint(query->queries()) & (1u << bit));
            if (asked)
                query->setValue(asked, inputMethodQuery(asked));
        }
        query->accept();
        return true;
    }
    default:
        return QWidget::event(event);
    }
}

void KeyCatcher::inputMethodEvent(QInputMethodEvent *event)
{
    m_keys.addComposed(event->commitString());
    m_preedit = event->preeditString();
    event->accept();
}

QVariant KeyCatcher::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle:
        return QRect(0, 0, 1, fontMetrics().height());
    case Qt::ImFont:
        return font();
    case Qt::ImHints:
        return int(Qt::ImhMultiLine);
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
        return 0;
    case Qt::ImSurroundingText:
    case Qt::ImCurrentSelection:
    case Qt::ImTextBeforeCursor:
    case Qt::ImTextAfterCursor:
        return QString();
    default:
        return QVariant();
    }
}
