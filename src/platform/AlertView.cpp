#include "platform/AlertView.h"

#include "platform/AlertOverlay.h"
#include "platform/DialogShownReport.h"
#include "platform/DialogTestHook.h"
#include "platform/KeyTarget.h"
#include "platform/OverlayStack.h"
#include "platform/TypeAhead.h"

#include <QApplication>

AlertView::AlertView(const QString &title, const QString &message, AlertViewDelegate *delegate,
                     const QString &cancelButtonTitle, const QStringList &otherButtonTitles, QObject *parent)
    : QObject(parent), m_title(title), m_message(message)
{
    m_delegate = delegate;
    if (!cancelButtonTitle.isNull()) {
        m_buttons << cancelButtonTitle;
        m_cancelIndex = 0;
    }
    for (const QString &other : otherButtonTitles) {
        if (!other.isNull())
            m_buttons << other;
    }
}

AlertView::~AlertView()
{
    DialogTestHook::dialogClosed(this);
    if (m_overlay) {
        m_overlay->disconnect(this);
        delete m_overlay.data();
    }
}

int AlertView::addButtonWithTitle(const QString &title)
{
    m_buttons << title;
    return static_cast<int>(m_buttons.size()) - 1;
}

int AlertView::firstOtherButtonIndex() const
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (i != m_cancelIndex)
            return i;
    }
    return -1;
}

void AlertView::show()
{
    if (m_overlay)
        return;
    if (!parent()) {
        // Kept alive by the application while on screen, as the system keeps a shown alert.
        m_ownsItself = true;
        setParent(QCoreApplication::instance());
    }
    QPointer<AlertView> self(this);
    auto *overlay = new AlertOverlay(m_title, m_message, m_buttons, m_cancelIndex, [self](int index) {
        if (self)
            self->pressButton(index);
    });
    m_overlay = overlay;
    OverlayStack::add(OverlayStack::hostFor(nullptr), overlay, OverlayStack::Level::Alert, true);
    // A window that goes away takes the alert with it: that is a dismissal without a press.
    // close() disconnects the overlay first, so only that destroys a shown overlay here. A widget
    // reports its destruction before its guards are cleared: the half-destroyed overlay is let go
    // without being looked at.
    connect(overlay, &QObject::destroyed, this, [self] {
        if (!self)
            return;
        self->m_overlay = nullptr;
        self->close(-1, false, true);
    });
    m_focusBefore = QApplication::focusWidget();
    // Typed while it is up, the text of a form on its way stays with that form's keys.
    TypeAhead::questionShown(overlay);
    overlay->setFocus();

    DialogRecord record;
    record.kind = DialogRecord::Kind::Alert;
    record.message = m_message;
    reportDialogShown(this, record, [](AlertView *alert) { alert->close(-1, false, true); });
}

void AlertView::pressButton(int index)
{
    if (!m_overlay || index < 0 || index >= m_buttons.size())
        return;
    close(index, true, false);
}

void AlertView::dismissWithClickedButtonIndex(int index, bool)
{
    if (!m_overlay)
        return;
    close(index, false, false);
}

void AlertView::close(int index, bool clicked, bool cancelled)
{
    QPointer<AlertView> self(this);
    AlertOverlay *overlay = m_overlay;
    if (!overlay && !cancelled)
        return;
    m_overlay = nullptr;
    TypeAhead::questionCloses(overlay);
    // Keys typed right after the click go where the answer leads, not to what lies under the alert.
    if (overlay && clicked)
        TypeAhead::holdAfterAnswer(overlay, m_focusBefore);
    if (overlay) {
        overlay->disconnect(this);
        // The keys the alert had go back where they were (a popover's list, a field), not on to
        // whatever control follows it in the window: the screen behind a popover included.
        const bool hadKeys = KeyTarget::takeOutOf(overlay);
        overlay->hide();
        overlay->deleteLater();
        if (hadKeys)
            KeyTarget::giveBack(m_focusBefore, Qt::PopupFocusReason);
    }
    m_focusBefore = nullptr;
    DialogTestHook::dialogClosed(this);
    if (cancelled) {
        if (AlertViewDelegate *d = m_delegate.get())
            d->alertViewCancel(this);
    } else {
        if (clicked) {
            if (AlertViewDelegate *d = m_delegate.get())
                d->alertViewClickedButtonAtIndex(this, index);
        }
        if (!self)
            return;
        if (AlertViewDelegate *d = m_delegate.get())
            d->alertViewWillDismissWithButtonIndex(this, index);
        if (!self)
            return;
        if (AlertViewDelegate *d = m_delegate.get())
            d->alertViewDidDismissWithButtonIndex(this, index);
    }
    if (self && m_ownsItself && !m_overlay)
        deleteLater();
}
