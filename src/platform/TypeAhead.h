#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>
#include <vector>

class QKeyEvent;
class QTimer;
class QWidget;

// Keys typed while a form opens. A person types as soon as a sheet starts to slide in, or before
// (right after the click that asks for it), while its page still loads or its field has yet to
// take the caret. A hold keeps the key presses and releases its window would deliver meanwhile (to
// the screen behind, or to the form before it can take them) and hands them, in the order they
// came, to the form's field once the form says that field takes keys. Held keys are delivered once
// and never to the screen behind: a form that goes before it was ready drops them.
//
// Never held: Esc and the window's other key commands but Backspace (KeyCommands), shortcuts (Qt
// answers those before any widget sees the key), keys typed into something that opened over the
// hold's form meanwhile (a question, a popover) and keys of other windows.
//
// Four kinds of hold, one at a time per window (the newest takes the keys):
// - a form's: from the moment the form begins to show until its field takes the keys;
// - a form on its way: a click or key asked for a form that comes a moment later; the form's own
//   hold takes its keys over when it begins, and the opener drops it when no form came;
// - a click into a web page: the page answers the click a moment later (a link may open a form);
//   the keys typed meanwhile go to the hold begun since then, or back to the page;
// - a question answered: the app acts on the answer once the question's own wait has ended, which
//   handles the keys that came with the click first; they go to the form the answer opens, or to
//   what has the keys once the answer has been acted on.
//
// A hold is bounded: after limitMs, or limitKeys presses, it ends as if its form were ready, with
// the keys going to what has them inside the form (else nowhere), so a form that never becomes
// ready does not swallow the keyboard.
class TypeAhead : public QObject {
    Q_OBJECT
public:
    static constexpr int kLimitMs = 15000;
    static constexpr int kLimitKeys = 500;
    // How long a page may take to answer a click before its keys go back to it.
    static constexpr int kClickLimitMs = 3000;
    // How often an answered question's hold looks whether the answer has been acted on.
    static constexpr int kAnswerLookMs = 10;

    ~TypeAhead() override;

    // ---- beginning
    // `form` (the root widget of a form, in `window` or about to be placed there) begins to show:
    // its keys are held, after those of the holds that waited for a form in that window.
    static TypeAhead *beginForm(QWidget *form, QWidget *window);
    // A form is on its way in the window of `inWindow`: the keys typed until it begins to show are
    // held for it. An opener that learns no form comes drops the hold.
    static TypeAhead *expectForm(QWidget *inWindow);
    // expectForm for the form `opens` shows when it runs, on a later step of the caller's. Answers
    // `opens` wrapped: once it has run, the held keys go nowhere unless that form took them.
    static std::function<void()> forFormOnItsWay(QWidget *inWindow, std::function<void()> opens);
    // A click went into the web page whose input widget is `page`; clickAnswered() ends the hold.
    static TypeAhead *holdAfterClick(QWidget *page);
    // A question of `inWindow` was answered: what is typed until its answer has been acted on goes
    // to the form the answer opens, else to what has the keys then.
    static TypeAhead *holdAfterAnswer(QWidget *inWindow);

    // ---- what forms say
    // The form holding `insideForm` takes keys only once it says so (deliver): its appearing does
    // not end its hold. May be said before the hold begins.
    static void waitForField(QWidget *insideForm);
    // The form has appeared: unless it waits for its field, what has the keys inside it takes the
    // held keys (nothing inside it has them: they go nowhere).
    static void formAppeared(QWidget *form);
    // `field` of the form holding `insideForm` takes keys now: it gets the keys (unless the user
    // put them elsewhere in the form meanwhile) and the held keys, in order. Nothing without a hold.
    static void deliver(QWidget *insideForm, QWidget *field);
    // The form holding `insideForm` will never take them: its held keys go nowhere.
    static void dropFor(QWidget *insideForm);

    // The hold whose form is `widget` or holds it, or null.
    static TypeAhead *covering(const QWidget *widget);
    // The hold that takes the keys of `window` now, or null.
    static TypeAhead *current(const QWidget *window);

    // ---- one hold
    QWidget *form() const { return m_form; }
    // Presses held so far.
    int heldPresses() const { return m_presses; }
    // The page answered the click: its keys go to the hold begun since (a form on its way), else
    // back to the page.
    void clickAnswered();
    // Ends the hold; its keys go nowhere.
    void drop();
    // The bounds of this hold (the defaults above).
    void setLimits(int ms, int presses);

Q_SIGNALS:
    // The hold has ended, its keys delivered, handed on or dropped.
    void ended();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Kind { Form, ExpectedForm, Click, Answer };
    class Filter;
    friend class Filter;

    TypeAhead(Kind kind, QWidget *window, QWidget *form);

    // Whether this hold keeps `event`, sent to `receiver`.
    bool wants(const QKeyEvent *event, QWidget *receiver) const;
    void keep(const QKeyEvent *event);
    // The keys of `older` (begun before this one) go before this hold's own.
    void takeOver(TypeAhead *older);
    // The held keys go to `field` on the next turn; keys that come meanwhile follow them.
    void deliverTo(QWidget *field);
    void replayInto(QWidget *field);
    // Ends without a field: into the hold begun since, back to the page, or into the form.
    void endUnanswered();
    void limitReached();
    void finish();
    QWidget *layerOf(QWidget *widget) const;
    static void replay(std::vector<std::unique_ptr<QKeyEvent>> keys, QWidget *inside, QWidget *fallback);

    Kind m_kind;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_form;
    QPointer<QWidget> m_page;
    QList<QPointer<QWidget>> m_layersBefore;
    std::vector<std::unique_ptr<QKeyEvent>> m_keys;
    QSet<int> m_keysDown;
    int m_presses = 0;
    int m_limitPresses = kLimitKeys;
    int m_clicksPending = 0;
    bool m_waits = false;
    bool m_finished = false;
    bool m_delivering = false;
    QTimer *m_limit = nullptr;
};
