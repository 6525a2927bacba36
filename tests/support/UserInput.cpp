/*
 * Sends mouse events to the window that holds a widget and reports where they land. The pointer
 * calls share pointerGesture, which turns the target's point into screen coordinates, picks a
 * window, sends the events there and compares the widget found under the point with the target.
 * clickOnceSettled goes through waitSettled first, which polls moving and widgetUnder while the
 * event loop turns. Keys go to the focus widget, looked up afresh for each key.
 */
#include "UserInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace {

// QPoint(0, 0) is the null point, so it means the centre and not the corner: in a 100 by 40 widget
// it becomes (49, 19).
QPoint pointIn(QWidget *target, QPoint at)
{
    return at.isNull() ? target->rect().center() : at;
}

// The top-level widget shown at `global`: the active window when the point is inside it (popups
// and sheets live inside the main window), else the first shown window holding the point.
QWidget *windowAt(QPoint global, QWidget *fallback)
{
    // An open popup is taken even when the point lies outside it, because a popup grabs the mouse.
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup;
    QWidget *active = QApplication::activeWindow();
    if (active && active->frameGeometry().contains(global))
        return active;
    // The target's own window comes before the other top-level ones, so that where windows overlap
    // the list's order does not decide.
    if (QWidget *own = fallback->window(); own->isVisible() && own->geometry().contains(global))
        return own;
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->isVisible() && window->geometry().contains(global))
            return window;
    }
    return fallback->window();
}

} // namespace

namespace UserInput {

QWidget *widgetUnder(QWidget *target, QPoint at)
{
    const QPoint global = target->mapToGlobal(pointIn(target, at));
    QWidget *window = windowAt(global, target);
    QWidget *under = window->childAt(window->mapFromGlobal(global));
    // childAt answers null over bare window background; the window itself lies there.
    return under ? under : window;
}

namespace {

enum class Press { None, Once, Twice };

QString pointerGesture(QWidget *target, QPoint at, Press press)
{
    if (!target)
        return QStringLiteral("nothing to click");
    if (!target->isVisible())
        return QStringLiteral("%1 is not shown").arg(describe(target));
    const QPoint global = target->mapToGlobal(pointIn(target, at));
    QWidget *window = windowAt(global, target);
    // Looked up before any event is sent, since the click may change what lies at the point.
    QWidget *under = widgetUnder(target, at);
    QWindow *handle = window->windowHandle();
    if (!handle)
        return QStringLiteral("%1 has no window").arg(describe(window));
    const QPoint local = handle->mapFromGlobal(global);
    // The move comes first in each gesture, and for Press::None it is the whole of it.
    QTest::mouseMove(handle, local);
    if (press == Press::Twice)
        QTest::mouseDClick(handle, Qt::LeftButton, Qt::NoModifier, local);
    else if (press == Press::Once)
        QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, local);
    // A child counts as the target: a press on a label inside a button is a press on the button.
    if (under == target || target->isAncestorOf(under))
        return QString();
    return QStringLiteral("the %1 meant for %2 landed on %3")
        .arg(press == Press::None ? QStringLiteral("pointer") : QStringLiteral("click"), describe(target), describe(under));
}

} // namespace

QString click(QWidget *target, QPoint at)
{
    return pointerGesture(target, at, Press::Once);
}

QString moveTo(QWidget *target, QPoint at)
{
    return pointerGesture(target, at, Press::None);
}

QString doubleClick(QWidget *target, QPoint at)
{
    return pointerGesture(target, at, Press::Twice);
}

bool moving(const QWidget *widget)
{
    // The climb goes through all parents because a sliding parent carries the widget along. Only
    // direct children are searched at each step, so a sibling's own animation does not count.
    for (const QWidget *holder = widget; holder; holder = holder->parentWidget()) {
        const QList<QVariantAnimation *> animations = holder->findChildren<QVariantAnimation *>(Qt::FindDirectChildrenOnly);
        for (const QVariantAnimation *animation : animations) {
            if (animation->state() != QAbstractAnimation::Running)
                continue;
            // A property animation moves what it names; a plain one moves what it belongs to as it
            // goes (a sheet sliding in), and ends.
            const auto *property = qobject_cast<const QPropertyAnimation *>(animation);
            // An endless plain animation has loop count -1 and is passed over; counting it would
            // keep waitSettled waiting until its timeout.
            if (property ? property->targetObject() == holder : animation->loopCount() > 0)
                return true;
        }
    }
    return false;
}

bool waitSettled(QWidget *target, QPoint at, int timeoutMs)
{
    // The event loop runs during the wait and may delete the widget; the guarded pointer then
    // turns null and the check stays false until the time is up.
    const QPointer<QWidget> watched = target;
    return QTest::qWaitFor([watched, at] {
        if (!watched || !watched->isVisible() || moving(watched))
            return false;
        QWidget *under = widgetUnder(watched, pointIn(watched, at));
        return under == watched || watched->isAncestorOf(under);
    }, timeoutMs);
}

QString clickOnceSettled(QWidget *target, QPoint at)
{
    if (!target)
        return QStringLiteral("nothing to click");
    const QPointer<QWidget> watched = target;
    if (!waitSettled(target, at)) {
        // Null is tested first, as the messages below read the widget.
        if (!watched)
            return QStringLiteral("the widget to click went away");
        if (!watched->isVisible())
            return QStringLiteral("%1 is not shown").arg(describe(watched));
        return QStringLiteral("%1 did not come to rest under the pointer: %2 lies there%3")
            .arg(describe(watched), describe(widgetUnder(watched, pointIn(watched, at))),
                 moving(watched) ? QStringLiteral(", and it still moves") : QString());
    }
    // A wait that succeeded saw the widget alive in its last check, so the plain pointer still
    // holds.
    return click(target, at);
}

void press(int key, Qt::KeyboardModifiers modifiers)
{
    QWidget *target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    if (!target) {
        const QList<QWidget *> windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            // There is no break, so the last visible window in the list gets the key. With none
            // visible, no key is sent.
            if (window->isVisible())
                target = window;
        }
    }
    if (target)
        QTest::keyClick(target, Qt::Key(key), modifiers);
}

void type(const QString &text)
{
    for (const QChar c : text) {
        // Asked for each character, because a key may move the focus; once nothing holds it, the
        // rest of the text is dropped.
        QWidget *target = QApplication::focusWidget();
        if (!target)
            return;
        // Qt's key codes for ASCII letters and digits equal the upper-case character codes: 'a'
        // gives 0x41, Qt::Key_A. Other characters except the space go as Key_unknown, and the
        // event's text carries them.
        const bool plain = c.unicode() < 128 && c.isLetterOrNumber();
        const Qt::Key key = plain ? Qt::Key(c.toUpper().unicode()) : c == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, target, key, QString(c), Qt::NoModifier);
    }
}

QString describe(const QWidget *widget)
{
    if (!widget)
        return QStringLiteral("nothing");
    QString text;
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        text = button->text();
    else if (const auto *label = qobject_cast<const QLabel *>(widget))
        text = label->text();
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        name += QLatin1Char(' ') + widget->objectName();
    if (!text.isEmpty())
        name += QStringLiteral(" \"%1\"").arg(text.left(40));
    return name;
}

} // namespace UserInput
