#pragma once

#include "platform/HeldKeys.h"

#include <QObject>
#include <QPointer>

#include <functional>

class KeyCatcher;
class KeyGate;
class QKeyEvent;
class QWidget;

// Keys typed for a form that cannot take them yet. A person types as soon as a form is asked for
// (right after the click), while it slides in and while its page loads. A form whose field exists
// when it shows gives that field the keys from the first moment, and needs nothing of this. A form
// that comes a moment later, or whose field comes with its page, has a hold: what the person
// types for it is taken by a catcher of its own (KeyCatcher) through the input method, as a field
// takes it, and handed to the form's field once that field takes keys, in the order typed.
//
// A hold belongs to the form it was begun for, and its keys reach that form or nothing: never
// another form, a question's button, the login's fields or the screen behind. It has no time
// limit: it waits as long as its form is on its way or on screen, and its keys go nowhere only
// when the form goes or its opener says none comes. Esc closes the form the keys were typed for
// (or stops it coming) at its place among them; keys after it go where keys go once that form has
// gone. Tab keeps its place too: handed over, it moves on to the next field, and the text after it
// goes there.
//
// Kinds of hold:
// - a form on its way (forFormOnItsWay): its opener's steps run on later turns; the form presented
//   while a step runs is the one the keys are for;
// - a question answered: the keys typed with the click that answered it are for the form the
//   answer opens, else for what has the keys once the answer has been acted on;
// - a form that shows with no field yet (waitForField) and was not on its way: from its first
//   moment on screen;
// - a click into a web page: the page answers the click a moment later (a link may open a form);
//   the keys typed meanwhile reached the page past the input method: they go to the form the click
//   asked for, through the input method then, or back to the page.
// A question that shows over a hold takes Return, Enter, Esc, Tab and the arrows; the text typed
// while it is up stays with the hold, and no letter or space presses its buttons.
class TypeAhead : public QObject {
    Q_OBJECT
public:
    static constexpr int kLimitKeys = HeldKeys::kLimit;
    // How long a page may take to answer a click before its keys go back to it.
    static constexpr int kClickLimitMs = 3000;
    // How often an answered question's hold looks whether the answer has been acted on.
    static constexpr int kAnswerLookMs = 10;

    ~TypeAhead() override;

    // ---- beginning
    // `opens` presents a form when it runs, on a later turn: from now on the keys typed in the
    // window of `inWindow` are held for that form. Answers `opens` wrapped: run, it opens the form
    // (unless Esc was typed for it meanwhile), which takes the keys; once every wrapper of the hold
    // has run or gone without a form taking them, they go nowhere. Called while a wrapper of a
    // hold runs, the new wrapper is a later step of the same hold (the form waits for a login, say).
    static std::function<void()> forFormOnItsWay(QWidget *inWindow, std::function<void()> opens);
    // A later step of the hold whose step runs now (its form waits for a login, say): the form it
    // opens takes that hold's keys. Without such a hold, `opens` as it is: nothing is held for it.
    static std::function<void()> forTheSameForm(QWidget *inWindow, std::function<void()> opens);
    // `form` (the root widget of a form) begins to show in `window`: it takes the hold whose step
    // presents it now, or the keys of the question just answered; a form that waits for its field
    // and has neither begins a hold of its own. `close` is what Esc does to it. Answers the hold.
    static TypeAhead *beginForm(QWidget *form, QWidget *window, std::function<void()> close = {});
    // A click went into the web page whose input widget is `page`: held until the page answers it
    // (clickAnswered), each click on its own.
    static TypeAhead *holdAfterClick(QWidget *page);
    // `page` is the input widget of a web page whose clicks are held (holdAfterClick).
    static void watchPage(QWidget *page);
    // A key or input-method event on its way into `page`: held for the newest click the page has
    // not answered, if any; answers whether it was.
    static bool keyIntoPage(QWidget *page, QEvent *event);
    // The page answered its oldest click: the keys typed after that click go back to it, unless a
    // form the click asked for took them.
    static void clickAnswered(QWidget *page);
    // A button of `question` was pressed: what is typed until the answer has been acted on is for
    // the form it opens, else for `focusBefore` (what had the keys before the question).
    static TypeAhead *holdAfterAnswer(QWidget *question, QWidget *focusBefore);
    // `question` shows over the window: the hold that had the keys keeps the text typed now.
    static void questionShown(QWidget *question);
    // `question` goes: what the input method was still composing for the hold it kept ends.
    static void questionCloses(QWidget *question);

    // ---- what forms say
    // The form holding `insideForm` takes keys only once it says so (deliver). May be said before
    // the form shows.
    static void waitForField(QWidget *insideForm);
    // The form has appeared: unless it waits for its field, what has the keys inside it takes the
    // held keys (nothing inside it does: they go nowhere).
    static void formAppeared(QWidget *form);
    // `field` of the form holding `insideForm` takes keys now: it gets them (unless the user put
    // them elsewhere in the form meanwhile) and the held keys before them, in order.
    static void deliver(QWidget *insideForm, QWidget *field);
    // The form holding `insideForm` will never take them: its held keys go nowhere.
    static void dropFor(QWidget *insideForm);

    // The hold whose form is `widget` or holds it, or null.
    static TypeAhead *covering(const QWidget *widget);
    // The newest hold of `window` that still holds keys, or null.
    static TypeAhead *current(const QWidget *window);

    // ---- one hold
    QWidget *form() const { return m_form; }
    // Entries held so far: pieces of text, keys, and key presses yet to go through the input method.
    int held() const { return m_keys ? m_keys->count() : 0; }
    // Ends the hold; its keys go nowhere.
    void drop();

Q_SIGNALS:
    // The hold has ended, its keys delivered, handed on or dropped.
    void ended();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Kind { OnItsWay, Answer, Form, Click };
    enum class Stage { Waiting, Bound, HandingOver, Leaving, Finished };
    class Step;
    friend class Step;

    TypeAhead(Kind kind, QWidget *window);

    bool finished() const { return m_stage == Stage::Finished; }
    bool holdsFor(const QWidget *form) const;
    void startCatching();
    void resume();
    void bind(QWidget *form, std::function<void()> close);
    // The keys went from the catcher to `now`.
    void keysMoved(QWidget *now);
    void beginHandOver(QWidget *field);
    void continueHandOver();
    void escape();
    void closeForm();
    void formGone();
    void answerActedOn();
    void answerClick();
    bool keepPageKey(QEvent *event);
    void takeOver(TypeAhead *older);
    void stepEnded();
    void finish();
    void giveKeysBack();
    void replayTo(QWidget *target, HeldKeys keys);

    Kind m_kind;
    Stage m_stage = Stage::Waiting;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_form;
    QPointer<QWidget> m_page;
    QPointer<KeyCatcher> m_catcher;
    // What had the keys before the catcher took them: they go back there when no form takes them.
    QPointer<QWidget> m_returnTo;
    std::function<void()> m_close;
    // Held here for a click into a page (no catcher), else the catcher's.
    HeldKeys m_pageKeys;
    HeldKeys *m_keys = nullptr;
    // Keys typed after an Esc, while the form it closes goes.
    HeldKeys m_afterEscape;
    QPointer<QWidget> m_handedTo;
    // A question up over the hold that keeps its text.
    QPointer<QWidget> m_question;
    KeyGate *m_gate = nullptr;
    // When the hold began, and when its latest step began (nextMoment in TypeAhead.cpp).
    quint64 m_begun = 0;
    quint64 m_stepBegun = 0;
    int m_steps = 0;
    int m_running = 0;
    // A click's keys taken by the form it asked for; the page's answer to it is still to come.
    bool m_taken = false;
    bool m_waits = false;
    bool m_appeared = false;
    bool m_interrupted = false;
    bool m_escaped = false;
    bool m_actedOn = false;
};
