/*
 * Gives keys that were read while the focus took no input method a second chance to reach it.
 * nativeEventFilter sees the raw X events first and notes such keys in a ring; eventFilter later
 * meets the same keys as Qt events, finds their notes through takeNote and offers them to
 * InputMethodFeed. Neither works without the other, so install registers one object for both.
 */
#include "platform/KeysPastInputMethod.h"

#include "platform/InputMethodFeed.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLoggingCategory>

#include <xcb/xcb.h>

namespace {

Q_LOGGING_CATEGORY(lcPassedKeys, "molan.keys", QtWarningMsg)

} // namespace

KeysPastInputMethod::KeysPastInputMethod(QObject *parent) : QObject(parent) {}

KeysPastInputMethod::~KeysPastInputMethod()
{
    // The application is this object's parent, so instance() may already be null when it is
    // destroyed as a child.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

void KeysPastInputMethod::install()
{
    QCoreApplication *app = QCoreApplication::instance();
    // The filter's place as a direct child of the application also serves as the mark that it is
    // installed.
    if (!app || app->findChild<KeysPastInputMethod *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    auto *filter = new KeysPastInputMethod(app);
    app->installNativeEventFilter(filter);
    app->installEventFilter(filter);
}

bool KeysPastInputMethod::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    // Read as the platform reads it, before it decides where the key goes. Only X sends keys here.
    if (eventType != QByteArrayLiteral("xcb_generic_event_t") || !message)
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit of response_type marks events sent by another client; it is masked off so the
    // type compares equal.
    const uint8_t type = event->response_type & ~0x80;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    if (InputMethodFeed::takesKeysNow())
        return false;
    // XCB uses the same structure for press and release.
    const auto *key = static_cast<const xcb_key_press_event_t *>(message);
    m_passed[m_next] = Passed{type == XCB_KEY_PRESS, key->detail, key->time, true};
    // After slot 63 comes slot 0, which overwrites the oldest note even if it is still pending.
    m_next = (m_next + 1) % m_passed.size();
    return false;
}

bool KeysPastInputMethod::takeNote(const QKeyEvent *event)
{
    const bool press = event->type() == QEvent::KeyPress;
    for (Passed &passed : m_passed) {
        // Press and release of one key have separate notes, and the time tells repeats of a
        // keycode apart.
        if (passed.pending && passed.press == press && passed.keycode == event->nativeScanCode()
            && passed.time == quint32(event->timestamp())) {
            passed.pending = false;
            return true;
        }
    }
    return false;
}

bool KeysPastInputMethod::eventFilter(QObject *, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    // Key events made inside the program never passed the window system, so they have no note.
    if (!event->spontaneous())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // Seen once: what the input method gives back comes again as it was, and goes on.
    if (!takeNote(key))
        return false;
    const bool fed = InputMethodFeed::feed(key);
    qCDebug(lcPassedKeys) << "a key that passed the input method by" << key->key() << key->type()
                          << (fed ? "goes to it now" : "goes on");
    // True stops the event here, so the field does not also receive the plain letter.
    return fed;
}
