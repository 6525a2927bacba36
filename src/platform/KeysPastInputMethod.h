#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <array>

class QKeyEvent;

// Keys that the window system handed on before the app had acted on the events before them: a
// click that gives the keys to a field or to a form's catcher, and the letters typed with it, come
// in one go, and the platform decides for each key whether it goes to the input method when it
// reads it, while the old focus (a button, a list, a page with nothing to edit) still has the keys.
// Those letters then reach the field past the input method, as Latin letters, however the person's
// input method would have composed them (pinyin arrived as "nihao" beside 中文).
//
// This notes every key the window system hands on while what has the keys takes no input method,
// and when such a key reaches something that does take it, hands it to the input method first, as
// the platform would have done had it read the key a moment later. A key the input method gives
// back comes again as it was and goes on as before.
class KeysPastInputMethod : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // From now on, for the whole application; a second call does nothing. Install it after the
    // other filters of the application: it is asked first.
    static void install();

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit KeysPastInputMethod(QObject *parent);
    ~KeysPastInputMethod() override;

    struct Passed {
        bool press = false;
        quint32 keycode = 0;
        quint32 time = 0;
        bool pending = false;
    };
    // Takes out the note of `event`, if it passed the input method by; answers whether it did.
    bool takeNote(const QKeyEvent *event);

    // Those not seen yet by the app: a few at most; the oldest make room when more come.
    std::array<Passed, 64> m_passed{};
    std::size_t m_next = 0;
};
