/*
 * Lays a text field, a cancel button and a row of exclusive scope buttons on a plain background,
 * and reports the user's input to the delegate first and then by signal. Field events arrive
 * through eventFilter(): focus coming in leads to becomeFirstResponder(), where the delegate may
 * refuse, and focus going out leads to endEditing(). m_editing says that a session runs and
 * m_beginning that the delegate is being asked; together they keep focus changes made by this code
 * from reporting a start or an end twice. layoutParts() places the parts by hand after a resize or
 * a change in what is shown.
 */
#include "platform/SearchBar.h"

#include "platform/SearchBarDelegate.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace {
constexpr int Margin = 8;
constexpr int CancelWidth = 64;
} // namespace

SearchBar::SearchBar(QWidget *parent) : QWidget(parent)
{
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("searchField"));
    m_field->setClearButtonEnabled(true);
    // Editing starts from the user's click (or becomeFirstResponder), not from the window's first
    // activation handing the focus to the first field.
    m_field->setFocusPolicy(Qt::ClickFocus);
    m_field->installEventFilter(this);
    // Unlike textChanged, textEdited stays silent on setText(), which is what keeps text set in
    // code from being reported.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (SearchBarDelegate *d = m_delegate.get())
            d->searchBarTextDidChange(this, text);
        Q_EMIT textEdited(text);
    });
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        if (SearchBarDelegate *d = m_delegate.get())
            d->searchBarSearchButtonClicked(this);
        Q_EMIT searchButtonClicked();
    });

    // The buttons never take the focus, so pressing them keeps the field editing.
    m_cancelButton = new QPushButton(QStringLiteral("取消"), this);
    m_cancelButton->setObjectName(QStringLiteral("searchCancelButton"));
    m_cancelButton->setFocusPolicy(Qt::NoFocus);
    m_cancelButton->hide();
    connect(m_cancelButton, &QPushButton::clicked, this, &SearchBar::cancelClicked);

    m_scopeBar = new QWidget(this);
    m_scopeBar->setObjectName(QStringLiteral("searchScopeBar"));
    m_scopeBar->hide();
    m_scopeGroup = new QButtonGroup(this);
    m_scopeGroup->setExclusive(true);
    // The group ids are the button indexes, so the slot gets the index directly. idClicked answers
    // clicks but not setChecked(), so a selection made in code does not come back here.
    connect(m_scopeGroup, &QButtonGroup::idClicked, this, &SearchBar::scopeClicked);

    // With this attribute Qt no longer clears the background first, so paintEvent() has to fill
    // the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    resize(320, BarHeight);
}

SearchBar::~SearchBar() = default;

void SearchBar::setDelegate(SearchBarDelegate *delegate)
{
    m_delegate = delegate;
}

QString SearchBar::text() const
{
    return m_field->text();
}

void SearchBar::setText(const QString &text)
{
    m_field->setText(text);
}

QString SearchBar::placeholder() const
{
    return m_field->placeholderText();
}

void SearchBar::setPlaceholder(const QString &placeholder)
{
    m_field->setPlaceholderText(placeholder);
}

// Deletes the old buttons and builds one per title. With index 2 selected, three titles keep it,
// while two fail the range check and fall back to 0. An empty list gives -1, and the next titles
// after that select 0.
void SearchBar::setScopeButtonTitles(const QStringList &titles)
{
    for (QPushButton *button : std::as_const(m_scopeButtons)) {
        m_scopeGroup->removeButton(button);
        delete button;
    }
    m_scopeButtons.clear();
    m_scopeTitles = titles;
    for (int i = 0; i < titles.size(); ++i) {
        auto *button = new QPushButton(titles.at(i), m_scopeBar);
        button->setObjectName(QStringLiteral("searchScopeButton%1").arg(i));
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFlat(true);
        m_scopeGroup->addButton(button, i);
        m_scopeButtons << button;
        // A child added to a parent that is already on screen stays hidden until it is shown.
        button->show();
    }
    if (titles.isEmpty())
        m_selectedScope = -1;
    else if (m_selectedScope < 0 || m_selectedScope >= titles.size())
        m_selectedScope = 0;
    if (m_selectedScope >= 0)
        m_scopeButtons.at(m_selectedScope)->setChecked(true);
    layoutParts();
}

// An index without a button is ignored and leaves the selection as it was, so -1 cannot be used to
// clear it.
void SearchBar::setSelectedScopeButtonIndex(int index)
{
    if (index < 0 || index >= m_scopeButtons.size())
        return;
    m_selectedScope = index;
    m_scopeButtons.at(index)->setChecked(true);
}

// The size hint goes from 44 to 88 with the row, and updateGeometry() passes that on to a layout.
// Without a layout the bar keeps its height until sizeToFit() is called.
void SearchBar::setShowsScopeBar(bool shows)
{
    m_showsScopeBar = shows;
    m_scopeBar->setVisible(shows);
    updateGeometry();
    layoutParts();
}

void SearchBar::setShowsCancelButton(bool shows, bool)
{
    m_showsCancel = shows;
    m_cancelButton->setVisible(shows);
    layoutParts();
}

// Starts a session if the delegate agrees. A call made while the delegate is still being asked
// returns false, so the question is not asked again from inside its own answer.
bool SearchBar::becomeFirstResponder()
{
    if (m_editing)
        return true;
    if (m_beginning)
        return false;
    m_beginning = true;
    SearchBarDelegate *d = m_delegate.get();
    const bool may = !d || d->searchBarShouldBeginEditing(this);
    m_beginning = false;
    if (!may) {
        // m_editing is still false here, so the focus loss does not report an end for a session
        // that never began.
        if (m_field->hasFocus())
            m_field->clearFocus();
        return false;
    }
    // Set before setFocus(), so that the FocusIn this causes finds a running session and does not
    // start another.
    m_editing = true;
    if (!m_field->hasFocus())
        m_field->setFocus(Qt::OtherFocusReason);
    // Read again because the delegate may have been replaced during the question above.
    if (SearchBarDelegate *del = m_delegate.get())
        del->searchBarTextDidBeginEditing(this);
    Q_EMIT editingBegan();
    return true;
}

bool SearchBar::resignFirstResponder()
{
    if (!m_editing)
        return true;
    // Ending comes before clearFocus(): the FocusOut that follows then finds m_editing false, and
    // the end is reported once.
    endEditing();
    if (m_field->hasFocus())
        m_field->clearFocus();
    return true;
}

void SearchBar::endEditing()
{
    if (!m_editing)
        return;
    m_editing = false;
    if (SearchBarDelegate *d = m_delegate.get())
        d->searchBarTextDidEndEditing(this);
    Q_EMIT editingEnded();
}

void SearchBar::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    update();
}

void SearchBar::sizeToFit()
{
    resize(width(), sizeHint().height());
}

QSize SearchBar::sizeHint() const
{
    return QSize(320, BarHeight + (m_showsScopeBar ? ScopeBarHeight : 0));
}

// Watches the field all the time and, between a press in the field and the next mouse release, the
// whole application. The release may land on another widget, which is why the field's own events
// would not be enough.
bool SearchBar::eventFilter(QObject *watched, QEvent *event)
{
    if (m_beginOnRelease && event->type() == QEvent::MouseButtonRelease) {
        m_beginOnRelease = false;
        qApp->removeEventFilter(this);
        // After the release has reached its widget (the field's clear button clears first).
        QMetaObject::invokeMethod(this, [this] {
            // Checked again because the focus may have moved on, or editing may have begun in
            // another way, before the queued call runs.
            if (m_field && m_field->hasFocus() && !m_editing && !m_beginning)
                becomeFirstResponder();
        }, Qt::QueuedConnection);
        return false;
    }
    if (watched == m_field) {
        switch (event->type()) {
        case QEvent::FocusIn:
            if (m_editing || m_beginning)
                break;
            // A click begins editing when it ends, as a tap does: editing makes room for the
            // cancel button, and moving the field (and its clear button) between the press and
            // the release would lose the click.
            if (static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason
                && QApplication::mouseButtons() != Qt::NoButton) {
                // The flag keeps the application filter installed once per click; the release
                // clears both.
                if (!m_beginOnRelease) {
                    m_beginOnRelease = true;
                    qApp->installEventFilter(this);
                }
                break;
            }
            becomeFirstResponder();
            break;
        case QEvent::FocusOut:
            // A popup (the field's own menu) takes the focus only for a while.
            if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
                endEditing();
            break;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
                cancelClicked();
                // Esc stops here and does not reach the field.
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SearchBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_backgroundColor);
}

void SearchBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

// At width 320 with the cancel button shown, fieldRight is 320 - 8 - 72 = 240, so the field spans
// 8 to 240 and the button starts at 248. Without the button the field runs to 312.
void SearchBar::layoutParts()
{
    const int fieldRight = width() - Margin - (m_showsCancel ? CancelWidth + Margin : 0);
    m_field->setGeometry(Margin, Margin, qMax(0, fieldRight - Margin), BarHeight - 2 * Margin);
    m_cancelButton->setGeometry(width() - Margin - CancelWidth, Margin, CancelWidth, BarHeight - 2 * Margin);
    m_scopeBar->setGeometry(0, BarHeight, width(), ScopeBarHeight);
    const int count = static_cast<int>(m_scopeButtons.size());
    if (count > 0) {
        const int inner = width() - 2 * Margin;
        for (int i = 0; i < count; ++i) {
            // Both edges come from the same formula, so neighbours meet without a gap and the
            // rounding is spread out: at width 320, three buttons have edges at 8, 109, 210 and
            // 312.
            const int left = Margin + inner * i / count;
            const int right = Margin + inner * (i + 1) / count;
            m_scopeButtons.at(i)->setGeometry(left, 4, right - left, ScopeBarHeight - 8);
        }
    }
}

void SearchBar::scopeClicked(int index)
{
    // An exclusive button can be clicked again while checked; that is no change and is not
    // reported.
    if (index == m_selectedScope)
        return;
    m_selectedScope = index;
    if (SearchBarDelegate *d = m_delegate.get())
        d->searchBarSelectedScopeButtonIndexDidChange(this, index);
    Q_EMIT selectedScopeChanged(index);
}

// Only reports. The text and the editing session stay as they are unless a listener changes them.
void SearchBar::cancelClicked()
{
    if (SearchBarDelegate *d = m_delegate.get())
        d->searchBarCancelButtonClicked(this);
    Q_EMIT cancelButtonClicked();
}
