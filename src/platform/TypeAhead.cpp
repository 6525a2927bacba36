#include "platform/TypeAhead.h"

#include "platform/KeyCatcher.h"
#include "platform/KeyGate.h"
#include "platform/KeyCommands.h"
#include "platform/KeyTarget.h"
#include "platform/OverlayStack.h"
#include "platform/PageKeys.h"
#include "platform/QuestionKeys.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QThread>
#include <QTimer>
#include <QWidget>

// Where held keys went, asked for with QT_LOGGING_RULES="molan.keys=true".
Q_LOGGING_CATEGORY(lcKeys, "molan.keys", QtWarningMsg)

namespace {

const char *const kWaitsForField = "molan.typeAhead.waitsForField";

// Every hold alive, oldest first.
QList<QPointer<TypeAhead>> &holds()
{
    static QList<QPointer<TypeAhead>> list;
    return list;
}

// The holds whose opening steps run now, innermost last.
QList<QPointer<TypeAhead>> &runningSteps()
{
    static QList<QPointer<TypeAhead>> list;
    return list;
}

// Holds and their steps begin in this order.
quint64 nextMoment()
{
    static quint64 moment = 0;
    return ++moment;
}

bool inside(const QWidget *widget, const QWidget *root)
{
    return widget && root && (widget == root || root->isAncestorOf(widget));
}

bool marksWaiting(const QWidget *form)
{
    if (!form)
        return false;
    if (form->property(kWaitsForField).toBool())
        return true;
    const auto children = form->findChildren<QWidget *>();
    return std::any_of(children.cbegin(), children.cend(), [](const QWidget *child) { return child->property(kWaitsForField).toBool(); });
}

// Whether `widget` lies in something laid over its window (a sheet, a popover, a question).
bool inOverlay(const QWidget *widget)
{
    for (const QWidget *up = widget; up && !up->isWindow(); up = up->parentWidget()) {
        if (OverlayStack::isOverlay(up))
            return true;
    }
    return false;
}

} // namespace

// One step of an opener: run once, or gone without running.
class TypeAhead::Step {
public:
    explicit Step(TypeAhead *hold) : m_hold(hold) { ++hold->m_steps; }
    ~Step() { end(); }
    Step(const Step &) = delete;
    Step &operator=(const Step &) = delete;

    void run(const std::function<void()> &opens)
    {
        QPointer<TypeAhead> hold = m_hold;
        // An Esc typed for the form stopped it coming.
        if (!hold || hold->finished() || hold->m_escaped) {
            end();
            return;
        }
        hold->resume();
        hold->m_stepBegun = nextMoment();
        runningSteps() << hold;
        ++hold->m_running;
        opens();
        runningSteps().removeLast();
        if (hold)
            --hold->m_running;
        end();
    }

private:
    void end()
    {
        if (TypeAhead *hold = m_hold.data()) {
            m_hold = nullptr;
            hold->stepEnded();
        }
    }

    QPointer<TypeAhead> m_hold;
};

TypeAhead::TypeAhead(Kind kind, QWidget *window) : QObject(window), m_kind(kind), m_window(window), m_begun(nextMoment())
{
    holds() << this;
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if (m_catcher && old == m_catcher.data() && !m_catcher->handingOver())
            keysMoved(now);
    });
    qCDebug(lcKeys) << "hold" << this << "begins, kind" << int(kind);
}

TypeAhead::~TypeAhead()
{
    holds().removeAll(this);
    holds().removeAll(nullptr);
    delete m_catcher.data();
}

// ---- beginning

std::function<void()> TypeAhead::forFormOnItsWay(QWidget *inWindow, std::function<void()> opens)
{
    QWidget *window = inWindow ? inWindow->window() : nullptr;
    if (!window)
        return opens;
    if (TypeAhead *running = runningSteps().isEmpty() ? nullptr : runningSteps().constLast().data();
        running && !running->finished() && running->m_window == window && !running->m_form) {
        auto step = std::make_shared<Step>(running);
        return [step, opens = std::move(opens)] { step->run(opens); };
    }
    auto *hold = new TypeAhead(Kind::OnItsWay, window);
    hold->startCatching();
    // The keys typed with the click that asked for it (the oldest the page has not answered),
    // before the page answered it.
    for (const auto &older : std::as_const(holds())) {
        if (older && older->m_kind == Kind::Click && !older->finished() && !older->m_taken && older->m_window == window) {
            hold->takeOver(older);
            break;
        }
    }
    auto step = std::make_shared<Step>(hold);
    return [step, opens = std::move(opens)] { step->run(opens); };
}

std::function<void()> TypeAhead::forTheSameForm(QWidget *inWindow, std::function<void()> opens)
{
    QWidget *window = inWindow ? inWindow->window() : nullptr;
    TypeAhead *running = runningSteps().isEmpty() ? nullptr : runningSteps().constLast().data();
    if (!running || running->finished() || running->m_window != window || running->m_form)
        return opens;
    return forFormOnItsWay(inWindow, std::move(opens));
}

TypeAhead *TypeAhead::beginForm(QWidget *form, QWidget *window, std::function<void()> close)
{
    if (!form || !window)
        return nullptr;
    if (TypeAhead *already = covering(form); already && already->m_form == form)
        return already;
    // The newest hold for a form now: the one whose step runs (unless a question it asked set it
    // aside), or the keys of a question answered since that step began.
    const TypeAhead *step = runningSteps().isEmpty() ? nullptr : runningSteps().constLast().data();
    TypeAhead *hold = nullptr;
    const QList<QPointer<TypeAhead>> &list = holds();
    for (auto it = list.crbegin(); it != list.crend() && !hold; ++it) {
        TypeAhead *candidate = *it;
        if (!candidate || candidate->finished() || candidate->m_window != window || candidate->m_form || candidate->m_interrupted)
            continue;
        const bool answer = candidate->m_kind == Kind::Answer && !candidate->m_actedOn
                            && (!step || candidate->m_begun > step->m_stepBegun);
        if (candidate->m_running > 0 || answer)
            hold = candidate;
    }
    if (!hold && marksWaiting(form)) {
        hold = new TypeAhead(Kind::Form, window);
        hold->startCatching();
    }
    if (hold)
        hold->bind(form, std::move(close));
    return hold;
}

TypeAhead *TypeAhead::holdAfterClick(QWidget *page)
{
    QWidget *window = page ? page->window() : nullptr;
    // A page of a form that waits for it: the form's hold has the keys.
    if (!window || covering(page))
        return nullptr;
    auto *hold = new TypeAhead(Kind::Click, window);
    hold->m_page = page;
    hold->m_keys = &hold->m_pageKeys;
    QTimer::singleShot(kClickLimitMs, hold, [hold] { hold->answerClick(); });
    return hold;
}

void TypeAhead::watchPage(QWidget *page)
{
    PageKeys::watch(page);
}

bool TypeAhead::keyIntoPage(QWidget *page, QEvent *event)
{
    // The newest click has the keys typed after it.
    const QList<QPointer<TypeAhead>> &list = holds();
    for (auto it = list.crbegin(); it != list.crend(); ++it) {
        TypeAhead *hold = *it;
        if (hold && hold->m_kind == Kind::Click && !hold->finished() && !hold->m_taken && hold->m_page == page)
            return hold->keepPageKey(event);
    }
    return false;
}

void TypeAhead::clickAnswered(QWidget *page)
{
    // The page answers its clicks in the order they came.
    for (const auto &hold : std::as_const(holds())) {
        if (hold && hold->m_kind == Kind::Click && !hold->finished() && hold->m_page == page) {
            hold->answerClick();
            return;
        }
    }
}

TypeAhead *TypeAhead::holdAfterAnswer(QWidget *question, QWidget *focusBefore)
{
    QWidget *window = question ? question->window() : nullptr;
    if (!window)
        return nullptr;
    auto *hold = new TypeAhead(Kind::Answer, window);
    hold->startCatching();
    hold->m_returnTo = focusBefore;
    // A question that waits in an event loop of its own is answered inside it: the app acts on the
    // answer once that loop has ended. Looked at every few milliseconds, not on every turn, so that
    // the loop can still sleep while nothing happens.
    const int level = QThread::currentThread()->loopLevel();
    auto *acted = new QTimer(hold);
    acted->setInterval(kAnswerLookMs);
    connect(acted, &QTimer::timeout, hold, [hold, level, acted] {
        if (level > 1 && QThread::currentThread()->loopLevel() >= level)
            return;
        acted->stop();
        hold->answerActedOn();
    });
    acted->start();
    return hold;
}

void TypeAhead::questionCloses(QWidget *question)
{
    // What the input method was still composing for the hold the question kept ends there, so that
    // it does not go on in the form the answer opens.
    for (const auto &hold : std::as_const(holds())) {
        if (!question || !hold || hold->finished() || hold->m_question != question)
            continue;
        hold->m_question = nullptr;
        if (hold->m_catcher && !hold->m_catcher->preedit().isEmpty())
            hold->m_catcher->endComposition();
    }
}

void TypeAhead::questionShown(QWidget *question)
{
    QWidget *window = question ? question->window() : nullptr;
    QWidget *focus = QApplication::focusWidget();
    TypeAhead *keeper = nullptr;
    for (const auto &hold : std::as_const(holds())) {
        if (!hold || hold->finished() || hold->m_window != window || hold->m_kind == Kind::Click)
            continue;
        const bool hasKeys = hold->m_catcher && focus == hold->m_catcher.data();
        // A question asked while a form is on its way: what the answer opens is not that form.
        if (!hold->m_form && (hold->m_running > 0 || (hold->m_kind == Kind::Answer && !hold->m_actedOn)))
            hold->m_interrupted = true;
        if (hasKeys)
            keeper = hold;
    }
    if (keeper) {
        keeper->m_question = question;
        new QuestionKeys(question, keeper->m_catcher);
    }
}

// ---- what forms say

void TypeAhead::waitForField(QWidget *insideForm)
{
    if (!insideForm)
        return;
    insideForm->setProperty(kWaitsForField, true);
    if (TypeAhead *hold = covering(insideForm))
        hold->m_waits = true;
}

void TypeAhead::formAppeared(QWidget *form)
{
    TypeAhead *hold = covering(form);
    if (!hold || hold->m_form != form)
        return;
    hold->m_appeared = true;
    if (hold->m_escaped) {
        hold->closeForm();
        return;
    }
    if (hold->m_stage != Stage::Bound || hold->m_waits)
        return;
    QWidget *focus = QApplication::focusWidget();
    if (!inside(focus, form) && !KeyTarget::give(form, Qt::OtherFocusReason)) {
        hold->drop();
        return;
    }
    // Given to the form from the catcher, the held keys follow them already (keysMoved).
    if (hold->m_stage == Stage::Bound)
        hold->beginHandOver(QApplication::focusWidget());
}

void TypeAhead::deliver(QWidget *insideForm, QWidget *field)
{
    if (TypeAhead *hold = covering(insideForm); hold && hold->m_stage == Stage::Bound && !hold->m_escaped)
        hold->beginHandOver(field);
}

void TypeAhead::dropFor(QWidget *insideForm)
{
    if (TypeAhead *hold = covering(insideForm))
        hold->drop();
}

TypeAhead *TypeAhead::covering(const QWidget *widget)
{
    if (!widget)
        return nullptr;
    const QList<QPointer<TypeAhead>> &list = holds();
    for (auto it = list.crbegin(); it != list.crend(); ++it) {
        TypeAhead *hold = *it;
        if (hold && !hold->finished() && hold->m_form && inside(widget, hold->m_form))
            return hold;
    }
    return nullptr;
}

TypeAhead *TypeAhead::current(const QWidget *window)
{
    if (!window)
        return nullptr;
    const QList<QPointer<TypeAhead>> &list = holds();
    for (auto it = list.crbegin(); it != list.crend(); ++it) {
        TypeAhead *hold = *it;
        if (hold && !hold->finished() && hold->m_window == window && !hold->m_escaped)
            return hold;
    }
    return nullptr;
}

// ---- one hold

void TypeAhead::answerClick()
{
    if (finished() || m_kind != Kind::Click)
        return;
    // The click opened nothing that took its keys: they go back to the page.
    HeldKeys keys = std::move(m_pageKeys);
    QPointer<QWidget> page(m_page);
    finish();
    replayTo(page, std::move(keys));
}

void TypeAhead::drop()
{
    if (finished())
        return;
    qCDebug(lcKeys) << "hold" << this << "drops" << held() << "entries";
    if (m_keys)
        m_keys->clear();
    finish();
}

bool TypeAhead::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_form && event->type() == QEvent::Hide && !event->spontaneous() && !finished())
        formGone();
    return false;
}

bool TypeAhead::keepPageKey(QEvent *event)
{
    // Keys typed into the page before it answered the click.
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto *key = static_cast<QKeyEvent *>(event);
        const std::optional<KeyCommand> command = KeyCommands::commandFor(key);
        if (command && key->key() != Qt::Key_Backspace && key->key() != Qt::Key_Escape)
            return false;
        m_pageKeys.addRaw(key);
        key->accept();
        return true;
    }
    case QEvent::InputMethod: {
        auto *input = static_cast<QInputMethodEvent *>(event);
        m_pageKeys.addComposed(input->commitString());
        return true;
    }
    default:
        return false;
    }
}

void TypeAhead::startCatching()
{
    m_catcher = new KeyCatcher(m_window);
    m_keys = &m_catcher->keys();
    m_returnTo = QApplication::focusWidget();
    connect(m_catcher, &KeyCatcher::escapePressed, this, &TypeAhead::escape);
    m_catcher->take();
}

void TypeAhead::resume()
{
    m_interrupted = false;
    if (!m_catcher || m_stage != Stage::Waiting)
        return;
    QWidget *focus = QApplication::focusWidget();
    if (focus == m_catcher.data()) {
        m_catcher->take();
        return;
    }
    // Something laid over the window, or another hold, has the keys: not taken from it.
    if ((focus && inOverlay(focus)) || qobject_cast<KeyCatcher *>(focus))
        return;
    m_returnTo = focus;
    m_catcher->take();
}

void TypeAhead::bind(QWidget *form, std::function<void()> close)
{
    m_form = form;
    m_close = std::move(close);
    m_stage = Stage::Bound;
    m_waits = marksWaiting(form);
    form->installEventFilter(this);
    connect(form, &QObject::destroyed, this, [this] {
        if (!finished())
            formGone();
    });
    qCDebug(lcKeys) << "hold" << this << "is for" << form << (m_waits ? "(waits for its field)" : "");
}

void TypeAhead::keysMoved(QWidget *now)
{
    if (finished())
        return;
    qCDebug(lcKeys) << "hold" << this << "sees the keys go to" << now << "composing" << (m_catcher ? m_catcher->preedit() : QString());
    if (m_stage == Stage::Leaving) {
        // Something of the closing form (its question) took the keys: those typed after the Esc
        // go nowhere.
        m_afterEscape.clear();
        if (m_keys)
            m_keys->clear();
        finish();
        return;
    }
    if (m_form && inside(now, m_form) && (m_stage == Stage::Bound || m_stage == Stage::HandingOver)) {
        if (m_stage == Stage::HandingOver)
            return;
        if (!m_waits) {
            beginHandOver(now);
            return;
        }
        // A click into its page before it is ready: the keys stay with the catcher, in order.
        if (QApplication::mouseButtons() != Qt::NoButton) {
            m_catcher->take(Qt::PopupFocusReason);
            return;
        }
        // The form put the keys in its field before it said the field takes them: what comes
        // meanwhile waits behind the held keys.
        if (!m_gate)
            m_gate = new KeyGate(m_form, m_keys, this);
        return;
    }
    // A question this hold keeps the text of: what the input method still makes of the keys
    // typed before it comes to the hold there (QuestionKeys).
    if (m_question && inside(now, m_question))
        return;
    m_catcher->endComposition();
}

void TypeAhead::beginHandOver(QWidget *field)
{
    if (finished() || m_stage == Stage::HandingOver || m_stage == Stage::Leaving)
        return;
    m_stage = Stage::HandingOver;
    QWidget *focus = QApplication::focusWidget();
    // The user may have put the keys elsewhere in the form meanwhile: they stay there.
    if (m_catcher && focus == m_catcher.data() && field && field->isVisible())
        m_catcher->handOver(field);
    m_handedTo = inside(QApplication::focusWidget(), m_form) ? QApplication::focusWidget() : field;
    if (!m_gate)
        m_gate = new KeyGate(m_form, m_keys, this);
    qCDebug(lcKeys) << "hold" << this << "hands" << held() << "entries to" << m_handedTo.data();
    // On a turn of its own: a form that takes the keys while it is being shown has its later
    // fields shown by then, and a Tab among the keys moves on to them.
    QPointer<TypeAhead> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && !self->finished())
            self->continueHandOver();
    });
}

void TypeAhead::continueHandOver()
{
    QPointer<TypeAhead> self(this);
    const QString preedit = m_catcher ? m_catcher->preedit() : QString();
    while (m_keys && !m_keys->isEmpty() && m_stage == Stage::HandingOver) {
        HeldKeys::Entry entry = m_keys->takeFirst();
        QWidget *focus = QApplication::focusWidget();
        // Each key goes where the keys are now: a Tab among them moves the ones after it.
        QWidget *target = inside(focus, m_form) ? focus : m_handedTo.data();
        if (!target)
            break;
        if (entry.kind == HeldKeys::Entry::Kind::Key && entry.key->key() == Qt::Key_Escape) {
            escape();
            return;
        }
        if (m_gate)
            m_gate->setPassing(true);
        HeldKeys::send(target, entry);
        if (!self)
            return;
        if (m_gate)
            m_gate->setPassing(false);
    }
    if (finished() || m_stage != Stage::HandingOver)
        return;
    // What the input method was composing goes on in the field: it shows there until the engine
    // says more.
    QWidget *focus = QApplication::focusWidget();
    if (!preedit.isEmpty() && !(m_gate && m_gate->sawComposition()) && inside(focus, m_form)) {
        QInputMethodEvent composing(preedit, {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, int(preedit.size()), 1)});
        QCoreApplication::sendEvent(focus, &composing);
    }
    finish();
}

void TypeAhead::escape()
{
    if (finished())
        return;
    // A second Esc while the form goes is one of the keys for after it.
    if (m_stage == Stage::Leaving)
        return;
    qCDebug(lcKeys) << "hold" << this << "takes Esc";
    m_escaped = true;
    // What came before the Esc was for the form it closes; what comes after goes where the keys
    // go once that form has gone.
    HeldKeys after = m_keys ? m_keys->takeAfterLastEscape() : HeldKeys();
    if (!m_form) {
        // Not there yet: it does not come. The keys go back where they were.
        giveKeysBack();
        replayTo(QApplication::focusWidget(), std::move(after));
        if (m_steps == 0 && (m_kind != Kind::Answer || m_actedOn))
            finish();
        return;
    }
    m_stage = Stage::Leaving;
    m_afterEscape = std::move(after);
    delete m_gate;
    m_gate = nullptr;
    if (m_catcher && QApplication::focusWidget() != m_catcher.data())
        m_catcher->take(Qt::PopupFocusReason);
    closeForm();
}

void TypeAhead::closeForm()
{
    if (!m_appeared || !m_close)
        return;
    const std::function<void()> close = std::exchange(m_close, {});
    close();
}

void TypeAhead::formGone()
{
    if (m_stage != Stage::Leaving) {
        // A form that goes before it was ready takes its keys with it.
        drop();
        return;
    }
    HeldKeys after = std::move(m_afterEscape);
    if (m_keys)
        after.append(std::move(*m_keys));
    m_form = nullptr;
    giveKeysBack();
    QWidget *to = QApplication::focusWidget();
    finish();
    replayTo(to, std::move(after));
}

void TypeAhead::answerActedOn()
{
    m_actedOn = true;
    if (finished() || m_form)
        return;
    // The answer opened no form: the keys go where they were before the question.
    HeldKeys keys = std::move(*m_keys);
    giveKeysBack();
    QWidget *to = QApplication::focusWidget();
    finish();
    replayTo(to, std::move(keys));
}

void TypeAhead::takeOver(TypeAhead *older)
{
    if (!older || older == this || older->finished() || !older->m_keys || !m_keys)
        return;
    HeldKeys keys = std::move(*older->m_keys);
    keys.append(std::move(*m_keys));
    *m_keys = std::move(keys);
    // The page's answer to that click is still to come: it ends the click's hold, which holds
    // nothing now.
    older->m_taken = true;
    if (m_catcher)
        m_catcher->take();
}

void TypeAhead::stepEnded()
{
    if (--m_steps > 0 || finished() || m_form)
        return;
    // Every step has run or gone, and none opened the form: the keys go nowhere.
    drop();
}

void TypeAhead::giveKeysBack()
{
    if (!m_catcher || QApplication::focusWidget() != m_catcher.data())
        return;
    // A form still on screen keeps the keys; else they go back where they were before.
    if (m_form && m_form->isVisible()) {
        if (!KeyTarget::give(m_form, Qt::OtherFocusReason))
            m_catcher->clearFocus();
        return;
    }
    QWidget *back = m_returnTo;
    if (auto *other = qobject_cast<KeyCatcher *>(back)) {
        other->take();
        return;
    }
    if (back && back->isVisible() && back->window() == m_window)
        back->setFocus(Qt::OtherFocusReason);
    else if (!KeyTarget::give(m_window, Qt::OtherFocusReason))
        m_catcher->clearFocus();
}

void TypeAhead::replayTo(QWidget *target, HeldKeys keys)
{
    if (!target || keys.isEmpty())
        return;
    qCDebug(lcKeys) << keys.count() << "held entries go to" << target;
    // Another hold has the keys now: they join what it holds.
    if (auto *catcher = qobject_cast<KeyCatcher *>(target)) {
        catcher->keys().append(std::move(keys));
        return;
    }
    QPointer<QWidget> to(target);
    while (!keys.isEmpty() && to) {
        HeldKeys::Entry entry = keys.takeFirst();
        QWidget *focus = QApplication::focusWidget();
        QWidget *now = focus && focus->window() == to->window() ? focus : to.data();
        HeldKeys::send(now, entry);
    }
}

void TypeAhead::finish()
{
    if (finished())
        return;
    qCDebug(lcKeys) << "hold" << this << "ends";
    const bool hadKeys = m_catcher && QApplication::focusWidget() == m_catcher.data();
    if (hadKeys)
        giveKeysBack();
    m_stage = Stage::Finished;
    delete m_gate;
    m_gate = nullptr;
    if (m_form)
        m_form->removeEventFilter(this);
    // Holds that would give the keys back to this one's catcher give them where it would.
    for (const auto &hold : std::as_const(holds())) {
        if (hold && hold != this && m_catcher && hold->m_returnTo == m_catcher.data())
            hold->m_returnTo = m_returnTo;
    }
    holds().removeAll(this);
    if (m_catcher) {
        // Its keys must not pass on to whatever widget follows it.
        if (QApplication::focusWidget() == m_catcher.data())
            m_catcher->clearFocus();
        m_catcher->hide();
        m_catcher->deleteLater();
    }
    Q_EMIT ended();
    deleteLater();
}
