#pragma once

#include "platform/ActionSheetDelegate.h"
#include "platform/DelegateRef.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QStringList>

class BarButtonItem;
class PopoverController;
class QWidget;

// A list of choices shown in a popover beside what it belongs to (a bar item, a rectangle, or the
// middle of a view). Buttons are numbered as shown to the code: the destructive button, when there
// is one, is 0, then the other titles in order, then the cancel button. A tap outside answers the
// cancel index (-1 without a cancel button), and so does a sheet pushed off
// the screen by another popover. A sheet without a parent deletes itself once it has
// gone away.
class ActionSheet : public QObject {
    Q_OBJECT
public:
    enum Style { StyleAutomatic = -1, StyleDefault = 0, StyleBlackOpaque = 1, StyleBlackTranslucent = 2 };

    ActionSheet(const QString &title, ActionSheetDelegate *delegate, const QString &cancelButtonTitle,
                const QString &destructiveButtonTitle, const QStringList &otherButtonTitles, QObject *parent = nullptr);
    ~ActionSheet() override;

    QString title() const { return m_title; }
    void setDelegate(ActionSheetDelegate *delegate) { m_delegate = delegate; }
    ActionSheetDelegate *delegate() const { return m_delegate.get(); }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    int actionSheetStyle() const { return m_style; }
    void setActionSheetStyle(int style) { m_style = style; }

    int addButtonWithTitle(const QString &title);
    int numberOfButtons() const { return static_cast<int>(m_buttons.size()); }
    QString buttonTitleAtIndex(int index) const { return m_buttons.value(index); }
    int cancelButtonIndex() const { return m_cancelIndex; }
    void setCancelButtonIndex(int index) { m_cancelIndex = index; }
    int destructiveButtonIndex() const { return m_destructiveIndex; }
    int firstOtherButtonIndex() const;
    // The button of the choice now in force, shown with a check mark beside its title (-1: none).
    // Its title and index stay as they are.
    int checkedButtonIndex() const { return m_checkedIndex; }
    void setCheckedButtonIndex(int index) { m_checkedIndex = index; }

    // Shown in the middle of `view` (the key window's content when nullptr), without an arrow:
    // it points at no part of the view.
    void showInView(QWidget *view);
    void showFromRect(const QRect &rect, QWidget *inView, bool animated);
    void showFromBarButtonItem(BarButtonItem *item, bool animated);
    bool isVisible() const;
    void pressButton(int index);
    void dismissWithClickedButtonIndex(int index, bool animated);

private:
    // `centred`: in the middle of `inView`, without an arrow.
    void present(const QRect &rect, QWidget *inView, BarButtonItem *item, bool centred = false);
    void close(int index, bool clicked);

    QString m_title;
    DelegateRef<ActionSheetDelegate> m_delegate;
    QStringList m_buttons;
    int m_cancelIndex = -1;
    int m_destructiveIndex = -1;
    int m_checkedIndex = -1;
    int m_tag = 0;
    int m_style = StyleAutomatic;
    QPointer<PopoverController> m_popover;
    bool m_ownsItself = false;
};
