#pragma once

#include "platform/AlertViewDelegate.h"
#include "platform/DelegateRef.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include "platform/AlertOverlay.h"
class QWidget;

// A modal alert over the key window: a title, a message and buttons numbered as shown to the
// code: the cancel button, when there is one, is 0 and the other titles follow from 1 in order.
// show() returns at once; the answer goes to the delegate. An alert without a parent deletes
// itself once it has gone away.
class AlertView : public QObject {
    Q_OBJECT
public:
    AlertView(const QString &title, const QString &message, AlertViewDelegate *delegate,
              const QString &cancelButtonTitle, const QStringList &otherButtonTitles, QObject *parent = nullptr);
    ~AlertView() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QString message() const { return m_message; }
    void setMessage(const QString &message) { m_message = message; }
    void setDelegate(AlertViewDelegate *delegate) { m_delegate = delegate; }
    AlertViewDelegate *delegate() const { return m_delegate.get(); }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    int addButtonWithTitle(const QString &title);
    int numberOfButtons() const { return static_cast<int>(m_buttons.size()); }
    QString buttonTitleAtIndex(int index) const { return m_buttons.value(index); }
    int cancelButtonIndex() const { return m_cancelIndex; }
    void setCancelButtonIndex(int index) { m_cancelIndex = index; }
    int firstOtherButtonIndex() const;

    void show();
    bool isVisible() const { return m_overlay != nullptr; }
    // A press by the user: the delegate hears the click, then the dismissal.
    void pressButton(int index);
    // Dismissal by code: the delegate hears only the dismissal.
    void dismissWithClickedButtonIndex(int index, bool animated);

private:
    void close(int index, bool clicked, bool cancelled);

    QString m_title;
    QString m_message;
    DelegateRef<AlertViewDelegate> m_delegate;
    QStringList m_buttons;
    int m_cancelIndex = -1;
    int m_tag = 0;
    QPointer<AlertOverlay> m_overlay;
    // What had the keys when the alert came: they go back there when it goes.
    QPointer<QWidget> m_focusBefore;
    bool m_ownsItself = false;
};
