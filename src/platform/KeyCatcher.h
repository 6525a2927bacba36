#pragma once

#include "platform/HeldKeys.h"

#include <QPointer>
#include <QWidget>

// Takes the keys for a form that cannot take them yet (on its way, or its page still loading), the
// way a text field takes them: through the platform's input method, so that what a person
// composes (pinyin into Chinese) is what it keeps. It keeps, in order, the text committed and the
// keys that are not text; Esc it reports at once, and the window's commands (Ctrl+W, F5...) go on
// to the window. It shows nothing and takes no clicks; Tab never stops at it.
//
// It takes no input method in Qt's sense (the attribute) while answering the input method as a
// field does: a widget with the attribute that gives the keys away ends the composition under way
// (Qt commits it as it stands and resets the engine), where the catcher hands it on whole to the
// field that takes the keys after it.
class KeyCatcher : public QWidget {
    Q_OBJECT
public:
    explicit KeyCatcher(QWidget *window);

    HeldKeys &keys() { return m_keys; }
    // What the input method is composing now, shown nowhere.
    QString preedit() const { return m_preedit; }

    // Takes the keys; the raw presses held so far go through the input method now.
    void take(Qt::FocusReason reason = Qt::OtherFocusReason);
    // Gives the keys to `field`, the composition under way going on there, unbroken.
    void handOver(QWidget *field);
    bool handingOver() const { return m_handingOver; }
    // The keys went elsewhere (a question, a click): the composition under way ends, kept as it
    // showed, so that the engine does not go on with it in another field.
    void endComposition();
    // What the input method made of keys typed here reached a widget that took the keys since
    // (a question): it is kept here.
    void composedElsewhere(QInputMethodEvent *event);

Q_SIGNALS:
    // An Esc was typed: it is the last of the keys kept so far.
    void escapePressed();

protected:
    bool event(QEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

private:
    static bool isEscape(const QKeyEvent *event);
    void feedRaw();

    HeldKeys m_keys;
    QString m_preedit;
    bool m_handingOver = false;
};
