#pragma once

#include "platform/DelegateRef.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

class BarButtonItem;
#include "platform/PopoverControllerDelegate.h"
#include "platform/PopoverOverlay.h"
class QWidget;
class ViewController;

// A box with an arrow that shows a screen next to a bar item or a rectangle, inside the window.
// One popover is shown at a time: showing another closes the one on screen, and so does a sheet
// presented from outside it. A click outside the box closes it (when the delegate agrees) and
// still acts on what it lands on. Esc goes back one level while the content shows a pushed
// screen, and closes the popover at the root. The box follows the window's size. Shown, it takes
// the keys (its first list or field has them), and takes them back when they go nowhere while it
// is on top; closed, it gives them back where they were.
class PopoverController : public QObject {
    Q_OBJECT
public:
    enum ArrowDirection { ArrowUp = 1, ArrowDown = 2, ArrowLeft = 4, ArrowRight = 8, ArrowAny = 15 };
    static constexpr int kMargin = 10;

    // A content controller without a parent becomes the popover's.
    explicit PopoverController(ViewController *content, QObject *parent = nullptr);
    ~PopoverController() override;

    ViewController *contentViewController() const { return m_content; }
    void setContentViewController(ViewController *content, bool animated = false);
    // The content's size: the set size, else the content's preferred size, else 320 × 600.
    QSize popoverContentSize() const;
    void setPopoverContentSize(const QSize &size, bool animated = false);

    void presentPopoverFromRect(const QRect &rect, QWidget *inView, int arrowDirections, bool animated);
    void presentPopoverFromBarButtonItem(BarButtonItem *item, int arrowDirections, bool animated);
    // Without an arrow, in the middle of `view`: the box belongs to the whole view, not to a
    // point of it.
    void presentPopoverInMiddleOf(QWidget *view);
    void dismissPopoverAnimated(bool animated);
    bool isPopoverVisible() const { return m_overlay != nullptr; }
    // The side of the box the arrow is on now (0 while hidden or without arrow).
    int popoverArrowDirection() const { return m_direction; }
    // The box on screen in window coordinates (empty while hidden).
    QRect popoverFrame() const;

    void setDelegate(PopoverControllerDelegate *delegate) { m_delegate = delegate; }
    PopoverControllerDelegate *delegate() const { return m_delegate.get(); }

    // Look: the box colour, a thin border, and whether the box has its arrow and shadow. Without a
    // colour set, the box takes the colour the content's view fills itself with (white when it
    // does not).
    void setBackgroundColor(const QColor &color) { m_background = color; }
    // The colour the box is drawn in now.
    QColor boxColor() const;
    void setBorderColor(const QColor &color) { m_border = color; }
    void setArrowVisible(bool visible) { m_arrowVisible = visible; }

    // The popover on screen now, or nullptr.
    static PopoverController *current();
    // A sheet is about to be presented from `presenter`: the popovers on screen close unless the
    // presenter lies inside one. Answers whether the sheet must go above a popover that stays.
    static bool makeWayForPresentation(QWidget *presenter);

Q_SIGNALS:
    // The popover left the screen, for whatever reason (a tap outside, the code, another popover).
    void popoverClosed();

private:
    void present(const QRect &rect, QWidget *inView, BarButtonItem *item, int arrowDirections);
    void layout();
    void outsideTapped();
    // Whether `globalTap` lies beside the sheet (a presented screen) that holds `keys`; false when
    // `keys` lies in no sheet.
    static bool tapBesideSheetOf(const QWidget *keys, const QPoint &globalTap);
    bool escapePressed();
    void close(bool notifyDelegate);
    void takeLostKeys();

    QPointer<ViewController> m_content;
    QSize m_contentSize;
    DelegateRef<PopoverControllerDelegate> m_delegate;
    QPointer<PopoverOverlay> m_overlay;
    QPointer<QWidget> m_anchorView;
    QPointer<QWidget> m_focusBefore;   // what had the keys when the popover came
    bool m_tappedBesideKeys = false;   // closing for a tap beside the sheet m_focusBefore is in
    QMetaObject::Connection m_keysLost; // watches the keys going nowhere while shown
    // The popover this one was opened from (a choice sheet of a screen inside it); it stays open
    // below and is the current one again when this one closes.
    QPointer<PopoverController> m_parentPopover;
    QPointer<BarButtonItem> m_anchorItem;
    QRect m_anchorRect;
    int m_allowed = ArrowAny;
    int m_direction = 0;
    QColor m_background;
    QColor m_border;
    bool m_arrowVisible = true;
    bool m_centred = false;
};
