/*
 * Shows alerts, action sheets and short tips. The questions read like plain calls: runAlert() and
 * runSheet() show the dialog, run a nested event loop until a ModalAlertDelegate reports the end,
 * and return the recorded index, or -1 when no button was recorded. The other question methods
 * only put the button list together. Events go on being handled during the wait, so a caller's own
 * objects may be gone when the answer comes. Tips do not wait; one slot shared by the whole
 * application lets a single tip show at a time.
 */
#include "screens/shell/NLBaseAlert.h"

#include "platform/ActionSheet.h"
#include "platform/AlertView.h"
#include "screens/shell/AutoAlertView.h"
#include "screens/shell/ModalAlertDelegate.h"
#include "platform/OverlayStack.h"
#include "platform/StatusBar.h"
#include "platform/Window.h"

#include <QEventLoop>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QTimer>

namespace {
// A longer list is dropped whole, not shortened: 11 other titles leave a sheet with none of them.
constexpr int kMaxSheetTitles = 10;
constexpr int kBlackTranslucent = 2;

QPointer<QWidget> &tipSlot()
{
    // A QPointer, because the tip is a child of its host and goes with it; the slot then reads
    // null by itself.
    static QPointer<QWidget> slot;
    return slot;
}

QString orEmpty(const QString &text)
{
    // QString tells null from empty; a null text becomes an empty one that is not null.
    return text.isNull() ? QStringLiteral("") : text;
}

// The first subview of the application's first window: where the tip box goes.
QWidget *tipHost()
{
    const QList<Window *> windows = Window::windows();
    if (windows.isEmpty())
        return nullptr;
    Window *first = windows.first();
    // A screen presented over the whole window (the picture browser) would hide a tip under it:
    // the tip then goes on the topmost such screen, where it is seen. A layer that spans the
    // window but shows only a part of it (a popover's, masked to its box) is no such screen: it
    // clips what it holds to that part, and a tip put there would not be seen at all.
    const QObjectList &stacked = first->children();
    // Qt keeps child widgets in stacking order with the topmost last, so walking backwards meets
    // the topmost overlay first.
    for (auto it = stacked.crbegin(); it != stacked.crend(); ++it) {
        auto *overlay = qobject_cast<QWidget *>(*it);
        if (overlay && OverlayStack::isOverlay(overlay) && overlay->isVisible() && overlay->geometry().contains(first->rect())
            && overlay->mask().isEmpty())
            return overlay;
    }
    // With no such screen on top, the lowest child that is no overlay takes the tip, and the
    // window itself when there is none.
    const auto children = first->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (!OverlayStack::isOverlay(child))
            return child;
    }
    return first;
}
} // namespace

void NLBaseAlert::SystemAlert(const QString &message)
{
    Window *key = Window::keyWindow();
    SystemAlertMessageViewController(QStringLiteral(""), message, key ? key->rootViewController() : nullptr);
}

void NLBaseAlert::SystemAlertMessageViewController(const QString &title, const QString &message, ViewController *)
{
    // Presented over the screen's window either way: the alert layer covers every screen.
    auto *alert = new AlertView(orEmpty(title), orEmpty(message), nullptr, QStringLiteral("确认"), {});
    // Returns at once; with no delegate set, the press is reported to nobody here.
    alert->show();
}

void NLBaseAlert::SystemAsyTimerAlert(const QString &message)
{
    auto *alert = new AutoAlertView(QStringLiteral(""), message);
    alert->show();
    alert->setAutoClose(0.75);
}

qint64 NLBaseAlert::runAlert(const QString &title, const QString &message, const QString &cancel, const QStringList &others)
{
    QEventLoop loop;
    ModalAlertDelegate delegate(&loop);
    // Watched through a QPointer because the alert may be destroyed while the loop runs.
    QPointer<AlertView> alert = new AlertView(title, message, &delegate, cancel, others);
    alert->show();
    // The alert may already have ended inside show(). Entering the loop then would wait for a stop
    // that has already been given.
    if (!delegate.isFinished())
        loop.exec();
    // The delegate is a local of this call, so an alert that outlives the call must let go of it
    // first.
    if (alert)
        alert->setDelegate(nullptr);
    return delegate.index();
}

// Waits the same way as runAlert(). With an anchor the sheet opens from that widget and `view` is
// not used.
qint64 NLBaseAlert::runSheet(int style, const QString &title, const QString &cancel, const QString &destructive,
                             QWidget *view, const QStringList &others, QWidget *anchor, int checkedOther)
{
    QEventLoop loop;
    ModalAlertDelegate delegate(&loop);
    QPointer<ActionSheet> sheet = new ActionSheet(title, &delegate, cancel, destructive, others);
    sheet->setActionSheetStyle(style);
    // `checkedOther` counts among the other titles only, so it is shifted to the sheet's own
    // numbering: where a destructive button holds index 0 and the others start at 1, a value of 0
    // marks button 1. Out of range, such as -1, marks nothing.
    if (checkedOther >= 0 && checkedOther < others.size())
        sheet->setCheckedButtonIndex(sheet->firstOtherButtonIndex() + checkedOther);
    if (anchor)
        sheet->showFromRect(anchor->rect(), anchor, false);
    else
        sheet->showInView(view);
    if (!delegate.isFinished())
        loop.exec();
    // As in runAlert(), a sheet still alive must not keep a pointer to the local delegate.
    if (sheet)
        sheet->setDelegate(nullptr);
    return delegate.index();
}

qint64 NLBaseAlert::ModeAlertTitle(const QString &title, const QString &message, const QString &cancelButtonTitle,
                                   const QString &confirmButtonTitle)
{
    QStringList others;
    // Null means no such button; an empty title that is not null still adds one.
    if (!confirmButtonTitle.isNull())
        others << confirmButtonTitle;
    return runAlert(title, message, cancelButtonTitle, others);
}

qint64 NLBaseAlert::ModeAlertTitleMessageCancelButtonTitleConfirmButtonTitleOtherButtonTitle(
    const QString &title, const QString &message, const QString &cancelButtonTitle, const QString &confirmButtonTitle,
    const QString &otherButtonTitle)
{
    QStringList others;
    if (!confirmButtonTitle.isNull()) {
        others << confirmButtonTitle;
        // Looked at only when there is a confirm title, so the other button never moves up into
        // the confirm button's index.
        if (!otherButtonTitle.isNull())
            others << otherButtonTitle;
    }
    return runAlert(title, message, cancelButtonTitle, others);
}

qint64 NLBaseAlert::ActionSheetWithTitleCancelButtonTitleDestructiveButtonTitleShowInViewOtherButtonTitles(
    int style, const QString &title, const QString &cancelButtonTitle, const QString &destructiveButtonTitle, QWidget *view,
    const QStringList &otherButtonTitles, int checkedOther)
{
    // Past the limit the list is empty, and `checkedOther` then marks nothing either.
    const QStringList others = otherButtonTitles.size() <= kMaxSheetTitles ? otherButtonTitles : QStringList();
    return runSheet(style, title, cancelButtonTitle, destructiveButtonTitle, view, others, nullptr, checkedOther);
}

qint64 NLBaseAlert::ActionSheetWithTitleCancelButtonTitleDestructiveButtonTitleFromWidgetOtherButtonTitles(
    int style, const QString &title, const QString &cancelButtonTitle, const QString &destructiveButtonTitle,
    QWidget *anchor, const QStringList &otherButtonTitles, int checkedOther)
{
    const QStringList others = otherButtonTitles.size() <= kMaxSheetTitles ? otherButtonTitles : QStringList();
    return runSheet(style, title, cancelButtonTitle, destructiveButtonTitle, nullptr, others, anchor, checkedOther);
}

qint64 NLBaseAlert::ActionSheetWithTitleCancelButtonTitleDestructiveButtonTitleOtherButtonTitles(
    int style, const QString &title, const QString &cancelButtonTitle, const QString &destructiveButtonTitle,
    const QStringList &otherButtonTitles)
{
    // No view is given here, so the sheet is shown with a null one.
    return ActionSheetWithTitleCancelButtonTitleDestructiveButtonTitleShowInViewOtherButtonTitles(
        style, title, cancelButtonTitle, destructiveButtonTitle, nullptr, otherButtonTitles);
}

qint64 NLBaseAlert::ActionSheetWithTitle(const QString &title, const QString &cancelButtonTitle,
                                         const QString &destructiveButtonTitle, QWidget *view,
                                         const QString &otherButtonTitles0, const QString &otherButtonTitles1,
                                         const QString &otherButtonTitles2, const QString &otherButtonTitles3,
                                         const QString &otherButtonTitles4)
{
    QStringList others;
    // The first null ends the list: "A", null, "C" gives one button, "A".
    for (const QString &other : {otherButtonTitles0, otherButtonTitles1, otherButtonTitles2, otherButtonTitles3, otherButtonTitles4}) {
        if (other.isNull())
            break;
        others << other;
    }
    return runSheet(kBlackTranslucent, title, cancelButtonTitle, destructiveButtonTitle, view, others);
}

void NLBaseAlert::ShowTipMessage(const QString &message)
{
    // Two seconds is also the shortest time ShowTipMessageDelay() allows.
    ShowTipMessageDelay(message, 2.0f);
}

QWidget *NLBaseAlert::currentTipView()
{
    QWidget *tip = tipSlot();
    // A tip whose time is over stays in the slot without a parent, so the parent tells whether it
    // is still up.
    return tip && tip->parentWidget() ? tip : nullptr;
}

void NLBaseAlert::ShowTipMessageDelay(const QString &message, float delay)
{
    QPointer<QWidget> &slot = tipSlot();
    // An expired tip has no parent to delete it, so it is released here, which also frees the slot
    // for the new one.
    if (slot && !slot->parentWidget()) {
        delete slot.data();
        slot = nullptr;
    }
    QWidget *host = tipHost();
    if (!host || slot)
        return;

    auto *tip = new QWidget(host);
    tip->setObjectName(QStringLiteral("tipView"));
    tip->setAttribute(Qt::WA_StyledBackground);
    tip->setStyleSheet(QStringLiteral("QWidget#tipView { background: rgba(51, 51, 51, 242); }"));
    auto *shadow = new QGraphicsDropShadowEffect(tip);
    shadow->setOffset(2, 3);
    shadow->setColor(QColor(0, 0, 0, 204));
    shadow->setBlurRadius(10);
    tip->setGraphicsEffect(shadow);
    auto *label = new QLabel(message, tip);
    // Fills the 320 by 40 box set below, less a margin of 10 at the sides and 5 above and below.
    label->setGeometry(10, 5, 300, 30);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent; font-weight: bold; font-size: 15px;"));
    slot = tip;

    const int y0 = StatusBar::isHidden() ? 0 : StatusBar::kHeight;
    const int cx = host->width() / 2;
    // Starts one box height above its resting place: with the status bar hidden it moves from y =
    // -40 to 0. In a host 1000 wide the box spans 340 to 660.
    const QRect start(cx - 160, y0 - 40, 320, 40);
    tip->setGeometry(start);
    tip->show();
    tip->raise();
    // A child of the tip, so a tip destroyed in mid-slide takes the animation with it.
    auto *slide = new QPropertyAnimation(tip, "pos", tip);
    slide->setDuration(500);
    slide->setStartValue(start.topLeft());
    slide->setEndValue(QPoint(start.left(), y0));
    slide->start(QAbstractAnimation::DeleteWhenStopped);

    // Taken off the screen after its time; the next request releases it.
    const int ms = qRound(qMax(delay, 2.0f) * 1000);
    // A precise timer: a coarse one may fire a little early, and the tip's time is a minimum.
    QTimer::singleShot(ms, Qt::PreciseTimer, tip, [tip] {
        // The tip is the timer's context object, so this does not run once the tip is destroyed.
        // Clearing the parent is what marks the tip as expired for currentTipView() and the next
        // request.
        tip->hide();
        tip->setParent(nullptr);
    });
}
