/*
 * Keeps typed input in a queue and replays it later into a widget. addTyped() sorts a press into a
 * text or a key entry, while addRaw() and addComposed() serve what goes through the input method.
 * Entries taken out are given to the static send(), which chooses the events by kind. Where an
 * entry has a key event it owns a clone, because the event handed in does not outlive its
 * delivery.
 */
#include "platform/HeldKeys.h"

#include "platform/InputMethodFeed.h"
#include "platform/KeyCommands.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>

HeldKeys::HeldKeys() = default;
HeldKeys::HeldKeys(HeldKeys &&) noexcept = default;
HeldKeys &HeldKeys::operator=(HeldKeys &&) noexcept = default;
HeldKeys::~HeldKeys() = default;

void HeldKeys::addText(const QString &text, const QKeyEvent *typedAs)
{
    // Empty text and text past the limit are dropped without a report to the caller.
    if (text.isEmpty() || full())
        return;
    Entry entry;
    entry.kind = Entry::Kind::Text;
    entry.text = text;
    if (typedAs)
        entry.key.reset(typedAs->clone());
    m_entries.push_back(std::move(entry));
}

void HeldKeys::addComposed(const QString &text)
{
    if (text.isEmpty() || full())
        return;
    Entry entry;
    entry.kind = Entry::Kind::Text;
    entry.text = text;
    // Held entries "a", raw press, raw release take composed "b" at index 1, giving "a", "b",
    // press, release. With no raw entry the search ends at end() and the text is appended.
    const auto firstRaw = std::find_if(m_entries.begin(), m_entries.end(), [](const Entry &e) { return e.kind == Entry::Kind::Raw; });
    m_entries.insert(firstRaw, std::move(entry));
}

void HeldKeys::addKey(const QKeyEvent *press)
{
    if (!press || full())
        return;
    Entry entry;
    entry.kind = Entry::Kind::Key;
    entry.key.reset(press->clone());
    m_entries.push_back(std::move(entry));
}

// The limit holds back only presses here, so raw releases can carry the count past kLimit; full()
// therefore compares with >= and not ==.
void HeldKeys::addRaw(const QKeyEvent *event)
{
    // A release is kept with its press: the input method wants both.
    if (!event || (full() && event->type() == QEvent::KeyPress))
        return;
    Entry entry;
    entry.kind = Entry::Kind::Raw;
    entry.key.reset(event->clone());
    m_entries.push_back(std::move(entry));
}

void HeldKeys::append(HeldKeys &&later)
{
    for (Entry &entry : later.m_entries) {
        // Joining stops at the first entry that is not raw once the limit is reached. With 499
        // held and two texts to come, the first is kept and the second is dropped with whatever
        // follows it.
        if (full() && entry.kind != Entry::Kind::Raw)
            break;
        m_entries.push_back(std::move(entry));
    }
    later.m_entries.clear();
}

bool HeldKeys::hasRaw() const
{
    return std::any_of(m_entries.cbegin(), m_entries.cend(), [](const Entry &e) { return e.kind == Entry::Kind::Raw; });
}

std::vector<std::unique_ptr<QKeyEvent>> HeldKeys::takeRaw()
{
    std::vector<std::unique_ptr<QKeyEvent>> raw;
    std::vector<Entry> rest;
    // Splits the queue in one pass, so both halves keep their order, and the caller becomes the
    // owner of the raw events.
    for (Entry &entry : m_entries) {
        if (entry.kind == Entry::Kind::Raw)
            raw.push_back(std::move(entry.key));
        else
            rest.push_back(std::move(entry));
    }
    m_entries = std::move(rest);
    return raw;
}

HeldKeys::Entry HeldKeys::takeFirst()
{
    // The queue must not be empty: front() on an empty vector is undefined, so check isEmpty()
    // first.
    Entry first = std::move(m_entries.front());
    m_entries.erase(m_entries.begin());
    return first;
}

HeldKeys HeldKeys::takeAfterLastEscape()
{
    const auto isEscape = [](const Entry &e) { return e.kind == Entry::Kind::Key && e.key->key() == Qt::Key_Escape; };
    // The search runs backwards, and base() points one past the entry found: a, Esc, b, Esc, c
    // gives c. With no Esc, base() is begin() and everything is returned. An Esc held as a raw
    // entry does not count.
    const auto last = std::find_if(m_entries.rbegin(), m_entries.rend(), isEscape);
    HeldKeys after;
    for (auto it = last.base(); it != m_entries.end(); ++it)
        after.m_entries.push_back(std::move(*it));
    m_entries.clear();
    return after;
}

bool HeldKeys::isText(const QKeyEvent *press)
{
    // Shift is not in the mask, so a capital letter is text. Tab, Return and Backspace carry
    // control characters, which isPrint() rejects, so they end up as keys.
    if (!press || press->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = press->text();
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isPrint(); });
}

bool HeldKeys::addTyped(const QKeyEvent *press)
{
    if (!press)
        return false;
    // A modifier alone adds no entry yet answers true; false is left to a null press and to window
    // commands.
    switch (press->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    case Qt::Key_unknown:
        // A key the platform has no name for may still type text (a character of the person's
        // layout): that text is theirs.
        if (!isText(press))
            return true;
        break;
    default:
        break;
    }
    // Backspace and Esc are the form's keys; the window's other commands act at once.
    const std::optional<KeyCommand> command = KeyCommands::commandFor(press);
    if (command && press->key() != Qt::Key_Backspace && press->key() != Qt::Key_Escape)
        return false;
    if (isText(press))
        addText(press->text(), press);
    else
        addKey(press);
    return true;
}

bool HeldKeys::acceptsInputMethod(QWidget *widget)
{
    if (!widget)
        return false;
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(widget, &query);
    // A query the widget leaves unanswered holds an invalid value, which reads as false.
    return query.value(Qt::ImEnabled).toBool();
}

void HeldKeys::send(QWidget *target, const Entry &entry)
{
    switch (entry.kind) {
    case Entry::Kind::Text:
        sendText(target, entry);
        break;
    case Entry::Kind::Key:
        sendKey(target, entry.key.get());
        break;
    case Entry::Kind::Raw:
        if (target && !InputMethodFeed::feed(entry.key.get()))
            QCoreApplication::sendEvent(target, entry.key.get());
        break;
    }
}

void HeldKeys::sendText(QWidget *target, const Entry &entry)
{
    if (!target)
        return;
    if (acceptsInputMethod(target)) {
        QInputMethodEvent commit;
        commit.setCommitString(entry.text);
        QCoreApplication::sendEvent(target, &commit);
        return;
    }
    // Text without a key, such as composed text, has no keystroke to replay and is dropped for a
    // widget that takes no input method.
    if (!entry.key)
        return;
    sendKey(target, entry.key.get());
}

void HeldKeys::sendKey(QWidget *target, const QKeyEvent *press)
{
    if (!target || !press)
        return;
    // Delivery changes an event's accepted flag, so a copy is sent and the held press stays as it
    // was.
    std::unique_ptr<QKeyEvent> down(press->clone());
    down->setAccepted(true);
    // Handling the press may delete the target. If it does and no widget has the focus, the
    // release is not sent.
    QPointer<QWidget> guard(target);
    QCoreApplication::sendEvent(target, down.get());
    // A key that moved the keys (Tab) lets its release go where the keys are now.
    QWidget *up = QApplication::focusWidget() ? QApplication::focusWidget() : guard.data();
    if (!up)
        return;
    // The release repeats the press's key, native codes and text, but is never an auto-repeat and
    // counts as one key.
    QKeyEvent release(QEvent::KeyRelease, press->key(), press->modifiers(), press->nativeScanCode(), press->nativeVirtualKey(),
                      press->nativeModifiers(), press->text(), false, 1, press->device());
    QCoreApplication::sendEvent(up, &release);
}
