#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>

class HeldKeys;
class QWidget;

// While held keys are handed to a form, what is typed into the form meanwhile waits behind them:
// the keys, and the text the input method commits (what it composes still shows). It watches each
// widget of the form that takes the keys; a filter of the application's, installed while a key goes
// through the others, would see that key twice.
class KeyGate : public QObject {
public:
    KeyGate(QWidget *form, HeldKeys *keys, QObject *parent);

    // The held keys being handed over go through.
    void setPassing(bool passing) { m_passing = passing; }
    // Whether the input method spoke to the form meanwhile.
    bool sawComposition() const { return m_sawComposition; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QWidget *widget);

    QPointer<QWidget> m_form;
    HeldKeys *m_keys;
    QList<QPointer<QWidget>> m_watched;
    QSet<int> m_down;
    QSet<int> m_raw;
    bool m_passing = false;
    bool m_sawComposition = false;
};
