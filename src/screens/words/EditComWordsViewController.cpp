/*
 * Loads a record's content into a text field and writes the field back into the same record on
 * save. viewWillAppear() fills the field and keeps a copy of its text in m_shownText; isEdited()
 * compares against that copy, and escapeAction() uses the result to decide whether to ask before
 * leaving. The record is held by shared pointer, so an opener that keeps it sees the new text in
 * its own object. The field comes from the interface file and may be absent, so its uses are
 * guarded.
 */
#include "screens/words/EditComWordsViewController.h"

#include "platform/AppPaths.h"
#include "forum/Model/BBSComWord.h"
#include "platform/BarButtonItem.h"
#include "foundation/Common/HintInk.h"
#include "platform/NavigationItem.h"
#include "screens/shell/NLBaseAlert.h"
#include "services/Settings.h"
#include "screens/shell/UIViewController+ImageBackButton.h"
#include "platform/UiClassRegistry.h"
#include "screens/words/FocusWhenShown.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>

namespace {
const bool registered = [] {
    UiClassRegistry::registerViewController<EditComWordsViewController>(QStringLiteral("EditComWordsViewController"));
    return true;
}();

// Sets both Window, which a plain widget is filled with, and Base, which a text field draws behind
// its text, so one helper serves the screen and the field.
void setColors(QWidget *widget, const QColor &background, const QColor &text)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Text, text);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}
} // namespace

EditComWordsViewController::EditComWordsViewController(QObject *parent)
    : BaseModalViewController(QStringLiteral("EditComWordsViewController"), parent)
{
    Q_UNUSED(registered)
}

EditComWordsViewController::~EditComWordsViewController() = default;

void EditComWordsViewController::viewDidLoad()
{
    BaseModalViewController::viewDidLoad();
    m_mTextView = outlet<QPlainTextEdit>(QStringLiteral("mTextView"));

    auto *done = new QToolButton;
    done->setObjectName(QStringLiteral("doneButton"));
    done->setFixedSize(36, 36);
    done->setAutoRaise(true);
    done->setIconSize(QSize(36, 36));
    done->setIcon(QIcon(AppPaths::resourceFile(QStringLiteral("nav_btn_done.png"))));
    connect(done, &QToolButton::clicked, this, &EditComWordsViewController::save);
    navigationItem()->setRightBarButtonItem(BarButtonItem::withCustomView(done));

    // A desktop has no on-screen keyboard whose look could follow the theme.
    const Settings *settings = Settings::defaultSetting();
    setColors(view(), settings->backgroundColor2(), settings->frontColor());
    if (m_mTextView) {
        setColors(m_mTextView, settings->backgroundColor2(), settings->frontColor());
        // The hint fainter than what is typed, yet legible on the field by day and at night.
        QPalette palette = m_mTextView->palette();
        // Starts from the palette setColors() has just set, so that the other colours stay.
        palette.setColor(QPalette::PlaceholderText, HintInk::between(settings->frontColor(), settings->backgroundColor2()));
        m_mTextView->setPalette(palette);
        // A hint given before the view was loaded was merely stored by setHint() and reaches the
        // field here.
        m_mTextView->setPlaceholderText(m_hint);
        // The field is as wide as the screen and of its colour: a frame shows where to write.
        m_mTextView->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid %1; border-radius: 4px; }")
                                       .arg(settings->frontGrayColor().name()));
        FocusWhenShown::install(m_mTextView);
    }
}

void EditComWordsViewController::viewWillAppear(bool animated)
{
    BaseModalViewController::viewWillAppear(animated);
    UIViewController_ImageBackButton::setUpImageBackButton(this);
    if (m_mItem && m_mTextView) {
        m_mTextView->setPlainText(m_mItem->content());
        // setPlainText() leaves the cursor at the start; moving it lets typing go on after the
        // existing text.
        m_mTextView->moveCursor(QTextCursor::End);
    }
    // Read back from the field rather than taken from the record: the field turns CR LF line ends
    // into plain LF, and comparing with the raw content would report an edit nobody made.
    m_shownText = editTextString();
    if (!m_mTitle.isEmpty())
        setTitle(m_mTitle);
    else
        setTitle(m_isAdd ? QStringLiteral("增加常用语") : QStringLiteral("编辑常用语"));
}

void EditComWordsViewController::viewDidDisappear(bool animated)
{
    BaseModalViewController::viewDidDisappear(animated);
    if (m_mTextView)
        m_mTextView->clearFocus();
}

void EditComWordsViewController::setHint(const QString &hint)
{
    m_hint = hint;
    if (m_mTextView)
        m_mTextView->setPlaceholderText(hint);
}

QString EditComWordsViewController::editTextString() const
{
    return m_mTextView ? m_mTextView->toPlainText() : QString();
}

bool EditComWordsViewController::isEdited() const
{
    return editTextString() != m_shownText;
}

void EditComWordsViewController::escapeAction()
{
    if (!isEdited()) {
        BaseModalViewController::escapeAction();
        return;
    }
    // The screen can be destroyed while the alert waits for an answer; self is then null and no
    // member may be touched.
    QPointer<EditComWordsViewController> self(this);
    const qint64 answer = NLBaseAlert::ModeAlertTitleMessageCancelButtonTitleConfirmButtonTitleOtherButtonTitle(
        QString(), QStringLiteral("输入的文字还没有保存。"), QStringLiteral("取消"), QStringLiteral("保存"),
        QStringLiteral("不保存"));
    if (!self)
        return;
    // 1 saves and 2 discards; any other answer, cancelling included, keeps the editor open.
    switch (answer) {
    case 1:
        save();
        return;
    case 2:
        BaseModalViewController::escapeAction();
        return;
    default:
        // Gone on editing: the keys go back to the text.
        if (m_mTextView)
            m_mTextView->setFocus(Qt::OtherFocusReason);
        return;
    }
}

void EditComWordsViewController::save()
{
    if (m_mItem) {
        const QString text = editTextString();
        // Both texts are set before the pop, because openers read the record when told of the
        // save. The text goes in as typed, even when empty.
        m_mItem->setDes(text);
        m_mItem->setContent(text);
    }
    popViewControllerAnimatedStatus(true, true);
}
