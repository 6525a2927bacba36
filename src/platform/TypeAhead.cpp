#include "platform/TypeAhead.h"

#include "platform/KeyCommands.h"
#include "platform/KeyTarget.h"
#include "platform/OverlayStack.h"

#include <QApplication>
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

// Held keys being handed on: they go where they are sent.
int replaying = 0;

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
    for (const QWidget *child : children) {
        if (child->property(kWaitsForField).toBool())
            return true;
    }
    return false;
}

} // namespace

// The one application-wide filter: a key event on its way to a widget goes to the hold of that
// widget's window when the hold keeps it. A key travels from the focused widget up to its window
// while nobody takes it; it is judged once, where it starts, and a key let through stays let
// through on its way up.
class TypeAhead::Filter : public QObject {
public:
    static void ensureInstalled()
    {
        static QPointer<Filter> installed;
        QCoreApplication *app = QCoreApplication::instance();
        if (!app || installed)
            return;
        installed = new Filter(app);
        app->installEventFilter(installed);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) || replaying > 0)
            return false;
        // Matched by address: keys also go to objects that are being torn down.
        QWidget *receiver = widgetAt(watched);
        if (!receiver)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (continuesPassed(key, receiver)) {
            m_passedAt = receiver;
            return false;
        }
        // A key let through before any hold began stays let through on its way up: the Return that
        // sends a form starts a hold, and the field then passes that Return on to its parents.
        TypeAhead *hold = holds().isEmpty() ? nullptr : TypeAhead::current(receiver->window());
        if (!hold || !hold->wants(key, receiver)) {
            m_passed = key;
            m_passedAt = receiver;
            m_passedType = key->type();
            m_passedTime = key->timestamp();
            m_passedKey = key->key();
            return false;
        }
        hold->keep(key);
        key->accept();
        return true;
    }

private:
    explicit Filter(QObject *parent) : QObject(parent) {}

    // The live widget at `object`'s address: keys start at the focused widget (or its window) and
    // go up its parents; a key sent to another widget is found among all of them.
    static QWidget *widgetAt(const QObject *object)
    {
        for (QWidget *widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
            if (static_cast<QObject *>(widget) == object)
                return widget;
        }
        const QWidgetList widgets = QApplication::allWidgets();
        for (QWidget *widget : widgets) {
            if (static_cast<QObject *>(widget) == object)
                return widget;
        }
        return nullptr;
    }

    // Whether `key` is one let through a moment ago, now passed on to the parent of where it was.
    bool continuesPassed(const QKeyEvent *key, const QWidget *receiver) const
    {
        return key == m_passed && key->type() == m_passedType && key->timestamp() == m_passedTime
               && key->key() == m_passedKey && m_passedAt && receiver == m_passedAt->parentWidget();
    }

    const QEvent *m_passed = nullptr;
    QPointer<QWidget> m_passedAt;
    QEvent::Type m_passedType = QEvent::None;
    quint64 m_passedTime = 0;
    int m_passedKey = 0;
};

TypeAhead::TypeAhead(Kind kind, QWidget *window, QWidget *form)
    : QObject(form ? form : window), m_kind(kind), m_window(window), m_form(form)
{
    Filter::ensureInstalled();
    // What is already shown over the window's content; what opens over the form later takes its
    // own keys.
    const auto children = window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (OverlayStack::isOverlay(child) && !inside(form, child))
            m_layersBefore << child;
    }
    m_limit = new QTimer(this);
    m_limit->setSingleShot(true);
    connect(m_limit, &QTimer::timeout, this, &TypeAhead::limitReached);
    m_limit->start(kind == Kind::Click ? kClickLimitMs : kLimitMs);
    if (form)
        form->installEventFilter(this);
    holds() << this;
    qCDebug(lcKeys) << "hold" << this << "begins, kind" << int(kind) << "for" << form;
}

TypeAhead::~TypeAhead()
{
    holds().removeAll(this);
    holds().removeAll(nullptr);
}

TypeAhead *TypeAhead::beginForm(QWidget *form, QWidget *window)
{
    if (!form || !window)
        return nullptr;
    for (const auto &hold : std::as_const(holds())) {
        if (hold && !hold->m_finished && hold->m_form == form)
            return hold;
    }
    auto *hold = new TypeAhead(Kind::Form, window, form);
    hold->m_waits = marksWaiting(form);
    // The keys typed while it was asked for come first, in the order they came.
    const QList<QPointer<TypeAhead>> before = holds();
    for (const auto &older : before) {
        if (older && older != hold && !older->m_finished && older->m_window == window && older->m_kind != Kind::Form)
            hold->takeOver(older);
    }
    return hold;
}

TypeAhead *TypeAhead::expectForm(QWidget *inWindow)
{
    QWidget *window = inWindow ? inWindow->window() : nullptr;
    if (!window)
        return nullptr;
    if (TypeAhead *now = current(window); now && now->m_kind == Kind::ExpectedForm)
        return now;
    return new TypeAhead(Kind::ExpectedForm, window, nullptr);
}

std::function<void()> TypeAhead::forFormOnItsWay(QWidget *inWindow, std::function<void()> opens)
{
    QPointer<TypeAhead> keys = expectForm(inWindow);
    return [keys, opens = std::move(opens)] {
        opens();
        if (keys)
            keys->drop();
    };
}

TypeAhead *TypeAhead::holdAfterClick(QWidget *page)
{
    QWidget *window = page ? page->window() : nullptr;
    if (!window)
        return nullptr;
    TypeAhead *hold = current(window);
    if (!hold || hold->m_kind != Kind::Click || hold->m_page != page) {
        hold = new TypeAhead(Kind::Click, window, nullptr);
        hold->m_page = page;
    }
    ++hold->m_clicksPending;
    return hold;
}

TypeAhead *TypeAhead::holdAfterAnswer(QWidget *inWindow)
{
    QWidget *window = inWindow ? inWindow->window() : nullptr;
    if (!window)
        return nullptr;
    auto *hold = new TypeAhead(Kind::Answer, window, nullptr);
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
        hold->endUnanswered();
    });
    acted->start();
    return hold;
}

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
    if (!hold || hold->m_form != form || hold->m_waits || marksWaiting(form))
        return;
    QWidget *focus = QApplication::focusWidget();
    if (inside(focus, form))
        hold->deliverTo(focus);
    else
        hold->drop();
}

void TypeAhead::deliver(QWidget *insideForm, QWidget *field)
{
    if (TypeAhead *hold = covering(insideForm))
        hold->deliverTo(field);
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
        if (hold && !hold->m_finished && hold->m_kind == Kind::Form && inside(widget, hold->m_form))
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
        if (hold && !hold->m_finished && hold->m_window == window)
            return hold;
    }
    return nullptr;
}

void TypeAhead::setLimits(int ms, int presses)
{
    m_limitPresses = presses;
    if (!m_finished)
        m_limit->start(ms);
}

void TypeAhead::clickAnswered()
{
    if (m_finished || m_kind != Kind::Click || --m_clicksPending > 0)
        return;
    endUnanswered();
}

void TypeAhead::drop()
{
    m_keys.clear();
    finish();
}

bool TypeAhead::eventFilter(QObject *watched, QEvent *event)
{
    // A form that goes before it was ready takes its keys with it.
    if (watched == m_form && event->type() == QEvent::Hide && !event->spontaneous() && !m_finished)
        drop();
    return false;
}

bool TypeAhead::wants(const QKeyEvent *event, QWidget *receiver) const
{
    if (m_finished || !m_window || receiver->window() != m_window)
        return false;
    if (event->type() == QEvent::KeyRelease)
        return m_keysDown.contains(event->key());
    // Esc and the window's commands act at once; Backspace is a key of the field too.
    if (KeyCommands::commandFor(event) && event->key() != Qt::Key_Backspace)
        return false;
    QWidget *layer = layerOf(receiver);
    if (layer != m_window && OverlayStack::isOverlay(layer) && !m_layersBefore.contains(layer) && !inside(m_form, layer))
        return false;
    // A form that takes keys as it shows has them from its focused widget, once none wait before.
    if (m_kind == Kind::Form && !m_waits && m_keys.empty() && inside(receiver, m_form) && !marksWaiting(m_form))
        return false;
    return true;
}

void TypeAhead::keep(const QKeyEvent *event)
{
    qCDebug(lcKeys) << "hold" << this << "keeps" << event->type() << event->key() << event->text();
    if (event->type() == QEvent::KeyRelease) {
        m_keysDown.remove(event->key());
    } else {
        m_keysDown.insert(event->key());
        ++m_presses;
    }
    m_keys.emplace_back(event->clone());
    if (m_presses >= m_limitPresses) {
        // Ended on a turn of its own, not inside the key's delivery.
        QPointer<TypeAhead> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self && !self->m_finished)
                self->limitReached();
        });
    }
}

void TypeAhead::takeOver(TypeAhead *older)
{
    if (!older || older == this || older->m_finished)
        return;
    std::vector<std::unique_ptr<QKeyEvent>> keys = std::move(older->m_keys);
    for (auto &key : m_keys)
        keys.push_back(std::move(key));
    m_keys = std::move(keys);
    m_keysDown.unite(older->m_keysDown);
    m_presses += older->m_presses;
    older->finish();
}

void TypeAhead::deliverTo(QWidget *field)
{
    if (m_finished || m_delivering)
        return;
    // Nothing held: the field takes the keys from now on, at once.
    if (m_keys.empty()) {
        replayInto(field);
        return;
    }
    // Keys held go on a turn of their own, the hold keeping what comes meanwhile: a form that says
    // so while it is being shown (from a field's Show event) has the controls after that field
    // shown by then, and a Tab among the keys reaches them instead of skipping to the bar.
    m_delivering = true;
    m_limit->stop();
    QPointer<QWidget> target(field);
    QTimer::singleShot(0, this, [this, target] {
        if (!m_finished)
            replayInto(target);
    });
}

void TypeAhead::replayInto(QWidget *field)
{
    std::vector<std::unique_ptr<QKeyEvent>> keys = std::move(m_keys);
    QPointer<QWidget> form(m_form);
    QPointer<QWidget> target(field);
    finish();
    // The user may have clicked into another field of the form meanwhile: the keys stay there.
    if (target && target->isVisible() && !inside(QApplication::focusWidget(), form ? form.data() : target.data()))
        target->setFocus(Qt::OtherFocusReason);
    replay(std::move(keys), form, target);
}

void TypeAhead::endUnanswered()
{
    if (m_finished)
        return;
    if (m_kind == Kind::Form) {
        // Bounded: what has the keys in the form takes them; the keys never go to what lies behind.
        QWidget *focus = QApplication::focusWidget();
        if (!inside(focus, m_form) && KeyTarget::give(m_form, Qt::OtherFocusReason))
            focus = QApplication::focusWidget();
        if (inside(focus, m_form))
            deliverTo(focus);
        else
            drop();
        return;
    }
    // A hold begun since (a form on its way, the form itself) takes these keys first.
    TypeAhead *newer = current(m_window);
    if (newer && newer != this) {
        newer->takeOver(this);
        return;
    }
    if (m_kind == Kind::ExpectedForm) {
        drop();
        return;
    }
    // The click or the answer opened nothing: the keys go where they are now (back to the page).
    std::vector<std::unique_ptr<QKeyEvent>> keys = std::move(m_keys);
    QPointer<QWidget> page(m_page);
    finish();
    replay(std::move(keys), nullptr, page);
}

void TypeAhead::limitReached()
{
    endUnanswered();
}

void TypeAhead::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    qCDebug(lcKeys) << "hold" << this << "ends with" << m_keys.size() << "key events left";
    m_limit->stop();
    if (m_form)
        m_form->removeEventFilter(this);
    holds().removeAll(this);
    Q_EMIT ended();
    deleteLater();
}

QWidget *TypeAhead::layerOf(QWidget *widget) const
{
    QWidget *layer = widget;
    while (layer && layer != m_window && layer->parentWidget() != m_window)
        layer = layer->parentWidget();
    return layer ? layer : m_window.data();
}

void TypeAhead::replay(std::vector<std::unique_ptr<QKeyEvent>> keys, QWidget *insideWidget, QWidget *fallback)
{
    QPointer<QWidget> root(insideWidget);
    QPointer<QWidget> field(fallback);
    qCDebug(lcKeys) << keys.size() << "key events go to" << QApplication::focusWidget() << "or" << fallback;
    ++replaying;
    for (auto &key : keys) {
        // Each key goes where the keys are now: a Tab among them moves the ones after it.
        QWidget *target = QApplication::focusWidget();
        if (!target || (root && !inside(target, root)) || (!root && field && target->window() != field->window()))
            target = field;
        if (!target)
            break;
        key->setAccepted(true);
        QCoreApplication::sendEvent(target, key.get());
    }
    --replaying;
}
