/*
 * Keeps a list of button titles, shows it as a popover of rows and reports the answer to a
 * delegate. The show methods all lead to present(), which builds the rows afresh for each showing.
 * A press, a dismissal from code and a popover that closes by itself all end in close(), and
 * clearing m_popover there makes each showing answer once. Delegate calls may delete the sheet, so
 * code that runs after them checks a QPointer first.
 */
#include "platform/ActionSheet.h"

#include "platform/ActionSheetList.h"
#include "platform/DialogLook.h"
#include "platform/DialogShownReport.h"
#include "platform/DialogTestHook.h"
#include "platform/OverlayStack.h"
#include "platform/PopoverController.h"
#include "platform/ViewController.h"
#include "platform/Window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kWidth = 272;
constexpr int kRowHeight = 44;

// A check mark at the right end of a row, in its title's colour.
void markChecked(QPushButton *button, const QString &colour)
{
    auto *mark = new QLabel(QStringLiteral("✓"), button);
    mark->setObjectName(QStringLiteral("checkMark"));
    mark->setStyleSheet(QStringLiteral("color: %1; font-size: 19px; background: transparent;").arg(colour));
    // Lets a click on the mark reach the button beneath it.
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QHBoxLayout(button);
    layout->setContentsMargins(0, 0, 16, 0);
    layout->addStretch();
    layout->addWidget(mark);
}
} // namespace

// A button's index is its place in m_buttons: destructive first, then the others, cancel last.
// "Delete", "Copy", "Save" and "Cancel" become 0, 1, 2 and 3. A null title adds no button, while
// an empty one still does.
ActionSheet::ActionSheet(const QString &title, ActionSheetDelegate *delegate, const QString &cancelButtonTitle,
                         const QString &destructiveButtonTitle, const QStringList &otherButtonTitles, QObject *parent)
    : QObject(parent), m_title(title)
{
    m_delegate = delegate;
    if (!destructiveButtonTitle.isNull()) {
        m_destructiveIndex = 0;
        m_buttons << destructiveButtonTitle;
    }
    for (const QString &other : otherButtonTitles) {
        if (!other.isNull())
            m_buttons << other;
    }
    if (!cancelButtonTitle.isNull()) {
        m_cancelIndex = static_cast<int>(m_buttons.size());
        m_buttons << cancelButtonTitle;
    }
}

ActionSheet::~ActionSheet()
{
    DialogTestHook::dialogClosed(this);
    // The member is cleared before the delete, so a popoverClosed sent during it fails the
    // handler's comparison and no answer is reported from a half-destroyed sheet.
    if (m_popover) {
        PopoverController *popover = m_popover;
        m_popover = nullptr;
        delete popover;
    }
}

// The new button goes to the end, even after a cancel button, so indexes already handed out stay
// valid.
int ActionSheet::addButtonWithTitle(const QString &title)
{
    m_buttons << title;
    return static_cast<int>(m_buttons.size()) - 1;
}

// Gives -1 when there are no buttons besides the cancel and destructive ones.
int ActionSheet::firstOtherButtonIndex() const
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (i != m_cancelIndex && i != m_destructiveIndex)
            return i;
    }
    return -1;
}

bool ActionSheet::isVisible() const
{
    return m_popover && m_popover->isPopoverVisible();
}

void ActionSheet::showInView(QWidget *view)
{
    if (!view) {
        Window *key = Window::keyWindow();
        view = key ? static_cast<QWidget *>(key) : OverlayStack::hostFor(nullptr);
    }
    present(QRect(), view, nullptr, true);
}

void ActionSheet::showFromRect(const QRect &rect, QWidget *inView, bool)
{
    present(rect, inView, nullptr);
}

void ActionSheet::showFromBarButtonItem(BarButtonItem *item, bool)
{
    present(QRect(), nullptr, item);
}

void ActionSheet::present(const QRect &rect, QWidget *inView, BarButtonItem *item, bool centred)
{
    if (isVisible())
        return;
    // A sheet without a parent is handed to the application object and marked, so that close()
    // deletes it once it has answered. A sheet with a parent keeps that parent's lifetime.
    if (!parent()) {
        m_ownsItself = true;
        setParent(QCoreApplication::instance());
    }
    // The dialogs' colours of the moment: a dark sheet while the app shows its night look.
    const DialogLook::Colours look = DialogLook::colours();
    auto *content = new ViewController;
    // Its buttons answer ↓, ↑ and Return as a menu's do.
    auto *list = new ActionSheetList;
    list->setAutoFillBackground(true);
    QPalette palette = list->palette();
    palette.setColor(QPalette::Window, look.box);
    palette.setColor(QPalette::WindowText, look.title);
    list->setPalette(palette);
    auto *layout = new QVBoxLayout(list);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Summed by hand for the popover's preferred size: the title's height, if there is one, plus
    // 44 for each row. Three buttons without a title make 132.
    int height = 0;
    if (!m_title.isEmpty()) {
        auto *label = new QLabel(m_title, list);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        label->setContentsMargins(12, 10, 12, 10);
        label->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; border-bottom: 1px solid %2;")
                                 .arg(DialogLook::secondaryTitle().name(), look.separator.name()));
        label->setFixedWidth(kWidth);
        layout->addWidget(label);
        height += label->heightForWidth(kWidth) > 0 ? label->heightForWidth(kWidth) : 36;
    }
    QPointer<ActionSheet> self(this);
    // With "Delete", "Copy" and "Cancel" this is first "Copy", then "Cancel". It stays null when
    // the destructive button is the only one.
    QPushButton *safe = nullptr;
    for (int i = 0; i < m_buttons.size(); ++i) {
        auto *button = new QPushButton(m_buttons.at(i), list);
        // The keys start on the answer that changes nothing: the cancel button, else the first
        // that destroys nothing. A typist's stray Space or Return then loses nothing.
        if (i == m_cancelIndex || (!safe && i != m_destructiveIndex))
            safe = button;
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFixedHeight(kRowHeight);
        const QString colour = (i == m_destructiveIndex ? look.destructive : look.button).name();
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-size: 19px; border: none; border-bottom: 1px solid %2;"
                                             " background: transparent; %3 } QPushButton:pressed { background: %4; }")
                                  .arg(colour, look.separator.name(), i == m_cancelIndex ? QStringLiteral("font-weight: bold;") : QString(),
                                       look.pressed.name()));
        if (i == m_checkedIndex)
            markChecked(button, colour);
        connect(button, &QPushButton::clicked, this, [self, i] {
            if (self)
                self->pressButton(i);
        });
        layout->addWidget(button);
        height += kRowHeight;
    }
    content->setView(list);
    content->setPreferredContentSize(QSize(kWidth, height));
    auto *popover = new PopoverController(content, this);
    m_popover = popover;
    // Gone without a press (a tap outside, another popover): the cancel button's answer.
    connect(popover, &PopoverController::popoverClosed, this, [self, popover] {
        // close() clears m_popover before it dismisses, so its own dismissal does not match here
        // and no second answer follows. The comparison also keeps an old popover, still waiting
        // for deletion, from closing a newer showing.
        if (self && self->m_popover == popover)
            self->close(self->m_cancelIndex, true);
    });
    if (item)
        popover->presentPopoverFromBarButtonItem(item, PopoverController::ArrowAny, false);
    else if (centred)
        popover->presentPopoverInMiddleOf(inView);
    else
        popover->presentPopoverFromRect(rect, inView, PopoverController::ArrowAny, false);
    // Focus moves only within the list. If the popover did not bring it there, it stays where it
    // is.
    if (safe && list->isAncestorOf(QApplication::focusWidget()))
        safe->setFocus(Qt::PopupFocusReason);

    // Reported last, when the popover has been presented; the function passed along closes the
    // sheet as a press of cancel would.
    DialogRecord record;
    record.kind = DialogRecord::Kind::ActionSheet;
    record.destructiveButtonIndex = m_destructiveIndex;
    record.style = m_style;
    reportDialogShown(this, record, [](ActionSheet *sheet) { sheet->close(sheet->m_cancelIndex, true); });
}

void ActionSheet::pressButton(int index)
{
    if (!isVisible() || index < 0 || index >= m_buttons.size())
        return;
    close(index, true);
}

// Passes false for the click, so the delegate hears the two dismiss calls but not the clicked one.
void ActionSheet::dismissWithClickedButtonIndex(int index, bool)
{
    if (!isVisible())
        return;
    close(index, false);
}

void ActionSheet::close(int index, bool clicked)
{
    QPointer<ActionSheet> self(this);
    PopoverController *popover = m_popover;
    if (!popover)
        return;
    // Cleared before anything else happens, so a nested call to close() returns at once and a
    // delegate may show the sheet again from its callback.
    m_popover = nullptr;
    popover->dismissPopoverAnimated(false);
    // Deletion is put off because this may run inside the clicked signal of a button that the
    // popover holds.
    popover->deleteLater();
    DialogTestHook::dialogClosed(this);
    if (clicked) {
        if (ActionSheetDelegate *d = m_delegate.get())
            d->actionSheetClickedButtonAtIndex(this, index);
    }
    // The delegate may have deleted the sheet in the call above; from here on members are touched
    // only while it still exists.
    if (!self)
        return;
    if (ActionSheetDelegate *d = m_delegate.get())
        d->actionSheetWillDismissWithButtonIndex(this, index);
    if (!self)
        return;
    if (ActionSheetDelegate *d = m_delegate.get())
        d->actionSheetDidDismissWithButtonIndex(this, index);
    // A popover set by now means a callback has shown the sheet again, so it must live on until
    // that showing closes.
    if (self && m_ownsItself && !m_popover)
        deleteLater();
}
