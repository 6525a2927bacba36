/*
 * Runs a post composer: a table of title, poster and text rows, a button bar with phrase and
 * smiley panels, picture upload, sending and a stored draft. viewDidLoad restores the draft before
 * it fills the table, and the text row then holds the live text. Since a desktop has no soft
 * keyboard, postKeyboardFrame stores a made-up keyboard frame from which the bar and the panels
 * are placed. A send saves the draft, logs in where needed, runs the request and ends in a result
 * code: 0 closes the screen, 8 may ask for a verification code, others report a failure. Steps
 * that call out can destroy the screen, so a guarded pointer is checked after them.
 */
#include "screens/account/ReplyTextViewController.h"

#include "screens/shell/BackButtonLook.h"
#include "platform/ActionSheet.h"
#include "platform/AppPaths.h"
#include "forum/Model/BBSComWord.h"
#include "forum/Model/BBSItem.h"
#include "services/BBSPostImage.h"
#include "platform/DelayedPerform.h"
#include "platform/HttpRequest.h"
#include "platform/KeyCommands.h"
#include "screens/shell/DraftLeaveQuestion.h"
#include "screens/shell/NLBaseAlert.h"
#include "platform/NavigationController.h"
#include "foundation/Common/NavigtionTitleButton.h"
#include "platform/NotificationCenter.h"
#include "platform/PopoverController.h"
#include "services/PostDraftKey.h"
#include "screens/account/ReplyOwnerCell.h"
#include "screens/account/ReplyTextCell.h"
#include "screens/account/ReplyTopicCell.h"
#include "services/Settings.h"
#include "screens/account/SmiliesView.h"
#include "platform/KeyReadingOrder.h"
#include "platform/TableView.h"
#include "platform/TypeAhead.h"
#include "screens/shell/UIViewController+Tracker.h"
#include "platform/UiClassRegistry.h"
#include "platform/UserDefaults.h"
#include "foundation/Common/Utility.h"
#include "screens/account/VLImagePickerController.h"
#include "screens/account/VLKeyboardExView.h"
#include "screens/words/VLWordsView.h"
#include "foundation/Common/WidgetBackgroundFill.h"
#include "services/morlanBBSUser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QTextCursor>

namespace {

const bool registered = [] {
    UiClassRegistry::registerViewController<ReplyTextViewController>(QStringLiteral("ReplyTextViewController"));
    return true;
}();

const QString kStatusBarMessage = QStringLiteral("APP_STATUES_BAR_MESSAGENOTIFICATION");
constexpr int kStatusBarHeight = 20;
constexpr int kTopBarHeight = 44;
// How long the synthetic keyboard takes to move, as the soft keyboard does.
constexpr float kKeyboardAnimationSeconds = 0.25f;
// How long a send or an upload waits beyond its request's own time-out.
constexpr double kSendTimeoutSeconds = 60.0;

const QString kImageServerURL = QStringLiteral("mImageServerURL");
const QString kImageLocalPath = QStringLiteral("mImageLocalPath");

// Sets both text roles because labels draw with WindowText and buttons with ButtonText; the title
// outlet may be either. A null widget is accepted.
void setTextColor(QWidget *widget, const QColor &color)
{
    if (!widget)
        return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

// Uses the fallback picture when the first file does not exist. Without a fallback the path is
// used as it is, and a missing file gives an icon that draws nothing.
QIcon resourceIcon(const QString &name, const QString &fallback = QString())
{
    QString path = AppPaths::resourceFile(name);
    if (!QFileInfo::exists(path) && !fallback.isEmpty())
        path = AppPaths::resourceFile(fallback);
    return QIcon(path);
}

} // namespace

ReplyTextViewController::ReplyTextViewController(QObject *parent)
    : ReplyTextViewController(QStringLiteral("ReplyTextViewController"), parent)
{
}

ReplyTextViewController::ReplyTextViewController(const QString &nibName, QObject *parent)
    : VLProgressKeyViewController(nibName, parent)
{
    Q_UNUSED(registered)
}

ReplyTextViewController::~ReplyTextViewController()
{
    // Delayed calls capture this object, so they are cancelled before anything else is torn down.
    DelayedPerform::cancelAll(this);
    // A send still waiting ends now; its wait finds the screen gone and touches nothing of it.
    if (m_mReplyRequest && m_mReplyRequest->isExecuting())
        m_mReplyRequest->cancel();
    if (m_popover) {
        // The delegate is cleared before dismissing, so that the dismissal can't call back into a
        // controller that is already being destroyed.
        m_popover->setDelegate(nullptr);
        m_popover->dismissPopoverAnimated(false);
        delete m_popover;
    }
    // The panels may outlive this destructor's body, so they lose their pointer to the controller
    // here.
    if (m_mWordsView)
        m_mWordsView->setDelegate(nullptr);
    if (m_mSView)
        m_mSView->setDelegate(nullptr);
}

// Replaces the popover kept here. The old one is deleted later, not at once, because this also
// runs from the popover's own dismissal callback, where an immediate delete would free the caller.
// Passing the same popover again deletes nothing.
void ReplyTextViewController::setPopover(PopoverController *popover)
{
    if (m_popover && m_popover != popover)
        m_popover->deleteLater();
    m_popover = popover;
}

QList<std::shared_ptr<BBSPostImage>> &ReplyTextViewController::mBBSPostImages()
{
    // Handing out the list marks it as made, even while it is empty. It is a reference, so
    // appending through it changes the stored list directly.
    m_imagesMade = true;
    return m_images;
}

// ---- view life

void ReplyTextViewController::takeOutlets()
{
    m_navView = outlet<QWidget>(QStringLiteral("navView"));
    m_mTableView = outlet<TableView>(QStringLiteral("mTableView"));
    m_mLabel = outlet<QLabel>(QStringLiteral("mLabel"));
    // Interface files may name the title either way; the second name is tried when the first finds
    // nothing.
    if (!m_mLabel)
        m_mLabel = outlet<QLabel>(QStringLiteral("titleLabel"));
    m_btnBack = outlet<QAbstractButton>(QStringLiteral("btnBack"));
    m_btnSend = outlet<QAbstractButton>(QStringLiteral("btnSend"));
}

void ReplyTextViewController::viewDidLoad()
{
    // The title and the stored draft are handled before the outlets and the table exist. The draft
    // has to be there before reloadData, since a text row receives its starting text once, when it
    // is made.
    customTitle();
    loadCacheData();
    takeOutlets();
    VLProgressKeyViewController::viewDidLoad();

    if (m_btnBack)
        connect(m_btnBack, &QAbstractButton::clicked, this, [this] { backAction(m_btnBack); });
    if (m_btnSend)
        connect(m_btnSend, &QAbstractButton::clicked, this, [this] { sendAction(m_btnSend); });
    // The title doubles as the switch of the title and poster rows.
    if (m_mLabel)
        m_mLabel->installEventFilter(this);
    // Esc is the composer's own back (with its draft question), wherever the composer stands, and
    // as soon as it is there: a user who opened it by mistake leaves it at once.
    KeyCommands::setHandler(view(), KeyCommand::Escape, [this] {
        // While the screen is already closing, Esc is swallowed without running the back action
        // again, so the draft question can't appear a second time.
        if (!isBeingDismissed())
            backAction(nullptr);
        return true;
    });
    // The filter on the view delivers the Show and Resize events that eventFilter handles for the
    // first focus and for the bar and panels.
    view()->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &ReplyTextViewController::focusChanged);
    // Tab goes through the bar, the rows' fields and the buttons laid over the text as they are
    // read, whenever each was made; in a navigation container its bar (back, send) is the
    // composer's top bar.
    KeyReadingOrder::apply(navigationController() ? navigationController()->view() : view());
    updateTheme();
    // Set before the table gets its data source, so the first load counts three rows and the text
    // row sits at index 2.
    m_showUser = true;
    if (m_mTableView) {
        // The rows are the form: their fields take the keys, the table around them none.
        m_mTableView->setFocusPolicy(Qt::NoFocus);
        m_mTableView->setSeparatorStyle(TableView::SeparatorStyle::None);
        m_mTableView->setDataSource(this);
        m_mTableView->setDelegate(this);
        m_mTableView->reloadData();
    }
    static const QStringList kCategories{QStringLiteral("回帖"), QStringLiteral("发帖"), QStringLiteral("报告")};
    // The tracker type is an index into the list: 1 gives "发帖". An index outside 0 to 2 gives an
    // empty string instead of failing.
    UIViewController_Tracker::trackCategory(this, kCategories.value(trackerType()));
}

void ReplyTextViewController::viewDidAppear(bool animated)
{
    // The keyboard request comes after the base class has finished its own appearance work;
    // showKeyBoard then defers the focus change to the event loop.
    VLProgressKeyViewController::viewDidAppear(animated);
    showDefaultKeyBoard();
}

void ReplyTextViewController::updateTheme()
{
    Settings *settings = Settings::defaultSetting();
    setFilledBackground(view(), settings->backgroundColor());
    if (m_mTableView)
        m_mTableView->setBackgroundColor(settings->backgroundColor2());
    setTextColor(m_mLabel, settings->frontColor());
    if (m_btnBack)
        BackButtonLook::dress(m_btnBack, settings->night());
    // The same picture is used by day and at night; the plainly named one steps in when the first
    // file is missing.
    if (m_btnSend)
        m_btnSend->setIcon(resourceIcon(QStringLiteral("nav_btn_sent_nt.png"), QStringLiteral("nav_btn_sent.png")));
}

bool ReplyTextViewController::lightStatusBar() const
{
    return Settings::defaultSetting()->night();
}

QColor ReplyTextViewController::statusBarBackgroundColor() const
{
    return Settings::defaultSetting()->backgroundColor();
}

// Adds to the margin instead of setting it, so a layout with a top margin of 5 ends up at 25. A
// view without a layout is left unchanged.
void ReplyTextViewController::handleCustomTopViewAtViewDidLoad()
{
    // Room for the status bar: the top bar and the table move down, the table gives up that height.
    if (QLayout *layout = view()->layout()) {
        QMargins margins = layout->contentsMargins();
        margins.setTop(margins.top() + kStatusBarHeight);
        layout->setContentsMargins(margins);
    }
}

// Gives the area for the busy display. Reducing the height keeps it towards the upper part: a view
// 800 high gives 600, or 480 on an iPad in landscape. With a dissDelegate the area also starts one
// top bar lower.
QRect ReplyTextViewController::MBFrame()
{
    QRect frame = view()->rect();
    if (dissDelegate())
        frame.translate(0, kTopBarHeight);
    const bool landscape = Utility::isiPad() && isLandscapeMode();
    frame.setHeight(int(frame.height() * (landscape ? 0.6 : 0.75)));
    return frame;
}

bool ReplyTextViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && m_mLabel && watched == m_mLabel.data()) {
        // A release on the title switches the rows, and returning true stops the event from
        // reaching the label as well.
        toggeUser(m_mLabel);
        return true;
    }
    if (event->type() == QEvent::Show && isViewLoaded() && watched == view())
        focusDefaultField();
    if (event->type() == QEvent::Resize && isViewLoaded() && watched == view()) {
        // The bar and an open panel follow the composer's size.
        if (m_keyboardBar)
            m_keyboardBar->resize(view()->width(), m_keyboardBar->height());
        // With a panel open, its height is worked out again for the new window size. Without one,
        // the bar is put back at the bottom with a keyboard height of 0.
        if (isWordsViewShown() || isSmailViewShown())
            postKeyboardFrame(landscapePanelHeight());
        else if (m_keyboardBar && m_keyboardBar->parentWidget() == view())
            postKeyboardFrame(0);
        const QRect barFrame = keyBoardTopViewFrame();
        for (QWidget *panel : {static_cast<QWidget *>(m_mWordsView.data()), static_cast<QWidget *>(m_mSView.data())}) {
            // The panel is moved straight to its place below the bar, without an animation, and
            // uses the height that was just stored.
            if (panel && panel->isVisible())
                panel->setGeometry(0, barFrame.y() + barFrame.height(), view()->width(), keyboardHeight());
        }
    }
    return VLProgressKeyViewController::eventFilter(watched, event);
}

// The signal reports focus changes of the whole application, so changes outside this view are
// dropped, as is a null widget when the application loses focus. Buttons don't count either:
// pressing one must not close a panel.
void ReplyTextViewController::focusChanged(QWidget *, QWidget *now)
{
    if (!now || !isViewLoaded() || !view()->isAncestorOf(now))
        return;
    if (!qobject_cast<QPlainTextEdit *>(now) && !qobject_cast<QLineEdit *>(now))
        return;
    // A text field took the focus: the keyboard comes up in place of an open panel.
    removeWordsView();
    removeSmailView();
    postKeyboardFrame(0);
}

// ---- table

int ReplyTextViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    // This count has to agree with m_showUser at every moment the table asks. With the title and
    // poster rows hidden, the text row is the single row and moves from index 2 to 0.
    return m_showUser ? 3 : 1;
}

TableViewCell *ReplyTextViewController::tableViewCellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    if (!m_showUser)
        return configurePostTextCell(tableView);
    switch (indexPath.row) {
    case 0:
        return configureTitleCell(tableView);
    case 1:
        return configurePosterCell(tableView);
    default:
        return configurePostTextCell(tableView);
    }
}

int ReplyTextViewController::tableViewHeightForRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    if (!m_showUser || indexPath.row >= 2)
        return kTextRowHeight;
    return kTitleRowHeight;
}

// Gives a row for the class name: a reusable one from the table if there is one, otherwise a new
// one from the interface file of that name. The result may be null when the file makes no cell, so
// callers check their cast.
TableViewCell *ReplyTextViewController::reusedCell(TableView *tableView, const QString &className)
{
    TableViewCell *cell = tableView ? tableView->dequeueReusableCellWithIdentifier(className) : nullptr;
    if (!cell) {
        cell = qobject_cast<TableViewCell *>(Utility::loadNib(className));
        if (cell)
            cell->setReuseIdentifier(className);
    }
    if (cell)
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    return cell;
}

TableViewCell *ReplyTextViewController::configureTitleCell(TableView *tableView)
{
    auto *cell = qobject_cast<ReplyTopicCell *>(reusedCell(tableView, QStringLiteral("ReplyTopicCell")));
    if (!cell)
        return nullptr;
    if (cell->topicLabel())
        cell->topicLabel()->setText(defaultReplyTitle());
    // A reused row may still wear the colours of the theme it was made in, so its background is
    // refreshed each time it is configured.
    cell->updateBackground();
    return cell;
}

TableViewCell *ReplyTextViewController::configurePosterCell(TableView *tableView)
{
    auto *cell = qobject_cast<ReplyOwnerCell *>(reusedCell(tableView, QStringLiteral("ReplyOwnerCell")));
    if (!cell)
        return nullptr;
    if (cell->ownerLabel())
        cell->ownerLabel()->setText(Settings::defaultSetting()->username());
    cell->updateBackground();
    return cell;
}

// The starting text goes into a newly made row only. A row that comes back from the reuse queue
// keeps what the user has typed; setting the text again here would overwrite it.
TableViewCell *ReplyTextViewController::configurePostTextCell(TableView *tableView)
{
    TableViewCell *reused = tableView ? tableView->dequeueReusableCellWithIdentifier(QStringLiteral("ReplyTextCell")) : nullptr;
    auto *cell = qobject_cast<ReplyTextCell *>(reused);
    if (!cell) {
        cell = ReplyTextCell::loadFromNib();
        if (!cell)
            return nullptr;
        if (cell->mTextView()) {
            cell->mTextView()->setPlainText(textRowStartText());
            // Typing goes on after the text, as the soft keyboard's caret does.
            cell->mTextView()->moveCursor(QTextCursor::End);
        }
    }
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    // A desktop has no soft keyboard whose appearance could follow the theme.
    return cell;
}

// Null while the title and poster rows are hidden, because index 0 is then the text row and would
// be mistaken for the title.
TableViewCell *ReplyTextViewController::replayTitleTextCellFromTableView() const
{
    if (!m_showUser || !m_mTableView)
        return nullptr;
    return m_mTableView->cellForRowAtIndexPath(IndexPath(0, 0));
}

TableViewCell *ReplyTextViewController::replayTextCellFromTableView() const
{
    if (!m_mTableView)
        return nullptr;
    // The row index follows m_showUser, so the callers find the text in both layouts without
    // knowing which one is on.
    return m_mTableView->cellForRowAtIndexPath(IndexPath(0, m_showUser ? 2 : 0));
}

QPlainTextEdit *ReplyTextViewController::replyTextView() const
{
    auto *cell = qobject_cast<ReplyTextCell *>(replayTextCellFromTableView());
    return cell ? cell->mTextView() : nullptr;
}

void ReplyTextViewController::toggeUser(QObject *sender)
{
    // The flag changes before the table is updated, because the table's row count is read from it:
    // it must already say 3 when two rows are inserted, or 1 when they are deleted. The text row
    // is not touched, so its text stays.
    m_showUser = !m_showUser;
    if (auto *button = qobject_cast<NavigtionTitleButton *>(sender))
        button->setMenuDown(m_showUser);
    if (!m_mTableView)
        return;
    const QList<IndexPath> rows{IndexPath(0, 0), IndexPath(0, 1)};
    m_mTableView->beginUpdates();
    if (m_showUser)
        m_mTableView->insertRowsAtIndexPaths(rows, TableView::RowAnimation::Fade);
    else
        m_mTableView->deleteRowsAtIndexPaths(rows, TableView::RowAnimation::Fade);
    m_mTableView->endUpdates();
}

// ---- texts

QString ReplyTextViewController::postMessage() const
{
    auto *cell = qobject_cast<ReplyTextCell *>(replayTextCellFromTableView());
    return cell ? cell->replyText() : QString();
}

// Prefers the title that the row shows; when the row is hidden or has no label, it falls back to
// the item's title and then to the stored one.
QString ReplyTextViewController::postTitle() const
{
    if (auto *cell = qobject_cast<ReplyTopicCell *>(replayTitleTextCellFromTableView()); cell && cell->topicLabel())
        return cell->topicLabel()->text();
    return defaultReplyTitle();
}

QString ReplyTextViewController::defaultReplyTitle() const
{
    if (m_bbsItem && !m_bbsItem->title().isEmpty())
        return m_bbsItem->title();
    return m_postTitle;
}

// Replaces the whole text. setPlainText puts the caret at the start, so it is moved to the end,
// and the text area is then fitted again so that the end is in view.
void ReplyTextViewController::setReplyText(const QString &text)
{
    QPlainTextEdit *textView = replyTextView();
    if (!textView)
        return;
    textView->setPlainText(text);
    textView->moveCursor(QTextCursor::End);
    keepTextClearOfBar();
}

void ReplyTextViewController::keepTextClearOfBar()
{
    QPlainTextEdit *textView = replyTextView();
    TableView *table = mTableView();
    if (!textView || !table || !isViewLoaded() || !view()->isAncestorOf(textView))
        return;
    // The text's row runs on under the bar and a panel: the text area itself ends above the bar,
    // so that it scrolls the line being written into sight there.
    int height = QWIDGETSIZE_MAX;
    if (m_keyboardBar && m_keyboardBar->parentWidget() == view()) {
        // Adding the scroll offset gives the text's top as if the table were not scrolled, so the
        // height does not change while the user scrolls.
        const int top = textView->mapTo(view(), QPoint(0, 0)).y() + table->contentOffset().y();
        const int bottom = keyBoardTopViewFrame().top() - kTextClearance;
        // At least three lines stay visible: with a line spacing of 16 and 30 points left above
        // the bar, the height is 48, not 30.
        height = qMax(3 * textView->fontMetrics().lineSpacing(), bottom - top);
    }
    // The geometry is touched only when the limit changes; the caret is brought into view in
    // either case.
    if (textView->maximumHeight() != height) {
        textView->setMaximumHeight(height);
        // Grown again as far as its row lets it (the row places it 6 points inside).
        if (QWidget *row = textView->parentWidget())
            textView->resize(textView->width(), qMin(height, row->height() - textView->y() - 6));
    }
    textView->ensureCursorVisible();
}

// Puts the text on a line of its own and leaves the caret on a new line: "hi" plus "x" reads as
// "hi", "x" and an empty line. The first break is left out when the field is empty. A null text
// adds nothing, while an empty one still adds the breaks.
void ReplyTextViewController::addTextToReplayTextField(const QString &text)
{
    QPlainTextEdit *textView = replyTextView();
    if (text.isNull() || !textView)
        return;
    QString content = textView->toPlainText();
    if (!content.isEmpty())
        content += QStringLiteral("\r\n");
    setReplyText(content + text + QStringLiteral("\r\n"));
}

// Continues on the line where the text ends, unlike addTextToReplayTextField: "hi" plus "x" gives
// "hix" and a line break.
void ReplyTextViewController::addCustomTextReplayToTextField(const QString &text)
{
    QPlainTextEdit *textView = replyTextView();
    if (text.isNull() || !textView)
        return;
    setReplyText(textView->toPlainText() + text + QLatin1Char('\n'));
}

void ReplyTextViewController::addImageInfoToReplayTextField(const BBSPostImage &image)
{
    addTextToReplayTextField(image.mImageServerURL);
}

// Takes characters from the end or the start: with "abcde" and 2, the end gives "abc" and the
// start "cde". A length beyond the text empties it, and a negative one is ignored. A line break
// counts as one character here, since toPlainText uses single line feeds.
void ReplyTextViewController::removeTextFromReplayTextField(int length, bool fromEnd)
{
    QPlainTextEdit *textView = replyTextView();
    if (!textView || length < 0)
        return;
    const QString content = textView->toPlainText();
    if (content.size() < length)
        setReplyText(QString());
    else
        setReplyText(fromEnd ? content.left(content.size() - length) : content.mid(length));
}

void ReplyTextViewController::VLWordsViewInputObject(VLWordsView *, const std::shared_ptr<BBSComWord> &word)
{
    if (word)
        addCustomTextReplayToTextField(word->content());
}

void ReplyTextViewController::SmiliesViewInputText(SmiliesView *, const QString &text)
{
    addTextToReplayTextField(text);
}

void ReplyTextViewController::SmiliesViewRemoveLengthOption(SmiliesView *, int length, int option)
{
    // Zero removes from the start of the text; other values remove from its end.
    removeTextFromReplayTextField(length, option != 0);
}

// ---- keyboard

void ReplyTextViewController::showKeyBoard()
{
    // Runs from the event loop, not inside the caller, so the row is looked up at that time and
    // may be another one than when the call was made.
    DelayedPerform::perform(this, QStringLiteral("showKeyBoard"), 0, [this] {
        if (auto *cell = qobject_cast<ReplyTextCell *>(replayTextCellFromTableView())) {
            cell->showKeyBoard();
            TypeAhead::deliver(view(), cell->mTextView());
        }
        // With a panel open, its frame must stay: posting a height of 0 would drop the bar onto
        // the bottom while the panel is still showing.
        if (!isWordsViewShown() && !isSmailViewShown())
            postKeyboardFrame(0);
    });
}

void ReplyTextViewController::hidKeyBoard()
{
    DelayedPerform::perform(this, QStringLiteral("hidKeyBoard"), 0, [this] {
        if (auto *cell = qobject_cast<ReplyTextCell *>(replayTextCellFromTableView()))
            cell->hidKeyBoard();
    });
}

// Clears the focus at once, unlike hidKeyBoard, because openPanel computes its layout right after
// it. It covers the title row too, so no field of either row keeps the caret.
void ReplyTextViewController::hideAllKeyboard()
{
    if (auto *cell = qobject_cast<ReplyTextCell *>(replayTextCellFromTableView()))
        cell->hidKeyBoard();
    if (TableViewCell *title = replayTitleTextCellFromTableView()) {
        if (QWidget *focused = title->focusWidget(); focused && title->isAncestorOf(focused))
            focused->clearFocus();
    }
}

void ReplyTextViewController::showDefaultKeyBoard()
{
    showKeyBoard();
}

QWidget *ReplyTextViewController::defaultField() const
{
    auto *cell = qobject_cast<ReplyTextCell *>(replayTextCellFromTableView());
    return cell ? cell->mTextView() : nullptr;
}

void ReplyTextViewController::focusDefaultField()
{
    // From the composer's first moment on screen, not once it has slid in: the input method
    // composes in place what is typed as it comes.
    QWidget *field = defaultField();
    // Takes the focus only while nothing inside the composer has it, so a field the user has
    // already chosen is not robbed. A hidden field is left alone too.
    if (field && field->isVisible() && !view()->isAncestorOf(QApplication::focusWidget()))
        field->setFocus(Qt::OtherFocusReason);
}

bool ReplyTextViewController::textCellFirstResponder() const
{
    auto *cell = qobject_cast<ReplyTextCell *>(replayTextCellFromTableView());
    return cell && cell->isFirstResponder();
}

void ReplyTextViewController::disableTextInput()
{
    if (QPlainTextEdit *textView = replyTextView())
        textView->setEnabled(false);
}

void ReplyTextViewController::enableTextInput()
{
    if (QPlainTextEdit *textView = replyTextView())
        textView->setEnabled(true);
}

// ---- the synthetic keyboard, the bar and the panels

int ReplyTextViewController::landscapePanelHeight() const
{
    const int standard = isLandscapeMode() ? kPanelHeightLandscape : kPanelHeightPortrait;
    QPlainTextEdit *textView = replyTextView();
    if (!isViewLoaded() || !m_keyboardBar || !textView)
        return standard;
    // In a short window the panel leaves a few lines of the text in view above the bar, so that
    // an inserted phrase shows where it lands.
    QWidget *host = const_cast<ReplyTextViewController *>(this)->view();
    if (!host->isAncestorOf(textView))
        return standard;
    const int textTop = textView->mapTo(host, QPoint(0, 0)).y();
    const int room = host->height() - qMax(0, textTop) - m_keyboardBar->height() - kTextRoomBesidePanel;
    // The remaining room is kept between the smallest and the standard height, so a tall window
    // does not stretch the panel and a very short one still gets a usable panel, at the cost of
    // text lines. The smallest height must not exceed the standard one, as qBound requires.
    return qBound(kPanelHeightSmallest, room, standard);
}

// Plays the part of the soft keyboard: a height of 0 means a bar at the bottom with nothing under
// it, a larger one leaves space for a panel.
void ReplyTextViewController::postKeyboardFrame(int height)
{
    if (!isViewLoaded())
        return;
    const QWidget *host = view();
    // As the soft keyboard reports it: in landscape its frame comes unrotated.
    const QRect frame = isLandscapeMode() ? QRect(host->height() - height, 0, height, host->height())
                                          : QRect(0, host->height() - height, host->width(), height);
    // Stored before the early return and before the notification, because keyboardHeight and
    // keyBoardTopViewFrame compute from these bounds.
    setMKeyboardBounds(frame);
    if (!needShowKeyBoardTopView())
        return;
    const QVariantMap info{{KeyboardFrameEndUserInfoKey, frame}, {KeyboardAnimationDurationUserInfoKey, kKeyboardAnimationSeconds}};
    if (addNot())
        NotificationCenter::defaultCenter().postNotification(KeyboardWillShowNotification, QVariant(), info, this);
    // Done after the notification, since the text area is fitted to where the bar now belongs.
    keepTextClearOfBar();
}

int ReplyTextViewController::keyboardHeight() const
{
    return isLandscapeMode() ? mKeyboardBounds().width() : mKeyboardBounds().height();
}

// The place where the bar belongs, computed from the stored keyboard bounds and not from the bar's
// present position. For a view 1024 high, a keyboard of 264 and a bar of 44, the top is 716.
// Without a bar or a loaded view the rectangle is empty.
QRect ReplyTextViewController::keyBoardTopViewFrame() const
{
    if (!m_keyboardBar || !isViewLoaded())
        return QRect();
    auto *self = const_cast<ReplyTextViewController *>(this);
    const int barHeight = m_keyboardBar->height();
    return QRect(0, self->view()->height() - keyboardHeight() - barHeight, self->view()->width(), barHeight);
}

// Makes the bar once and returns the same one afterwards. When pictures, phrases and smileys are
// all disabled there is no bar, as a keyboard button alone would have nothing to switch from.
QWidget *ReplyTextViewController::keyBoardTopView()
{
    if (!enableCameraInput() && !enableWordInput() && !enableSmailInput())
        return nullptr;
    if (m_keyboardBar)
        return m_keyboardBar;
    VLKeyboardExView *bar = VLKeyboardExView::loadFromNib();
    if (!bar)
        return nullptr;
    bar->resize(view()->width(), bar->height());
    bar->setActionDelegate(this);
    QList<QAbstractButton *> buttons;
    // Takes the button's position from the list's present size, so the positions stay gapless when
    // an input kind is disabled. The tag, not the position, tells what a button does.
    auto add = [&](const QString &image, int tag) {
        QAbstractButton *button = bar->buttomItemNormalImage(QImage(AppPaths::resourceFile(image)), int(buttons.size()), false);
        setViewTag(button, tag);
        buttons << button;
    };
    if (enableCameraInput())
        add(QStringLiteral("key_img_photo.png"), kCameraButtonTag);
    if (enableWordInput())
        add(QStringLiteral("key_img_word.png"), kWordButtonTag);
    if (enableSmailInput())
        add(QStringLiteral("key_img_emotion.png"), kSmileButtonTag);
    add(QStringLiteral("key_img_keyboard.png"), kKeyboardButtonTag);
    bar->addCustomItem(buttons);
    m_keyboardBar = bar;
    return bar;
}

// The index comes from the bar and is checked against its present list. The button is then
// recognised by its tag: without a picture button, the phrase button sits at index 0 but keeps its
// own tag.
void ReplyTextViewController::VLKeyboardExViewActionIndex(VLKeyboardExView *view, int index)
{
    if (!view)
        return;
    const QList<QAbstractButton *> items = view->mItemList();
    if (index < 0 || index >= items.size())
        return;
    // The bar stays in sight while the title is typed (no on-screen keyboard hides it): its buttons
    // act on the post's text, which takes the caret from the title (the title keeps what it holds).
    if (titleCellFirstResponder()) {
        if (auto *cell = qobject_cast<ReplyTextCell *>(replayTextCellFromTableView()))
            cell->showKeyBoard();
    }
    switch (viewTag(items.at(index))) {
    case kCameraButtonTag:
        showCamera();
        break;
    case kSmileButtonTag:
    case kWordButtonTag:
        openPanel(viewTag(items.at(index)));
        break;
    // The keyboard button: closes whichever panel is open and gives the text the focus again.
    default:
        removeWordsView();
        removeSmailView();
        showKeyBoard();
        break;
    }
}

// The order matters: the other panel goes first, then the focus, then the new frame is stored, and
// the panel is placed last from that frame. The focus has to leave the text, because clicking into
// a field that still had it would cause no focus change, and focusChanged would not close the
// panel.
void ReplyTextViewController::openPanel(int tag)
{
    if (tag == kSmileButtonTag)
        removeWordsView();
    else
        removeSmailView();
    // The panel takes the keyboard's place: the bar rises above a keyboard-high frame.
    hideAllKeyboard();
    postKeyboardFrame(landscapePanelHeight());
    if (tag == kSmileButtonTag)
        showSmailView(keyBoardTopViewFrame());
    else
        showWordView(keyBoardTopViewFrame());
}

bool ReplyTextViewController::isWordsViewShown() const
{
    // Asks whether the panel is shown relative to its parent, so it counts as open even while the
    // composer's window itself is hidden. A panel without a parent does not count.
    return m_mWordsView && m_mWordsView->isVisibleTo(m_mWordsView->parentWidget()) && m_mWordsView->parentWidget();
}

bool ReplyTextViewController::isSmailViewShown() const
{
    return m_mSView && m_mSView->isVisibleTo(m_mSView->parentWidget()) && m_mSView->parentWidget();
}

void ReplyTextViewController::placePanel(QWidget *panel, const QRect &barFrame)
{
    QWidget *host = view();
    // setParent hides a widget, so show has to follow it; raise then puts the panel above the
    // table.
    panel->setParent(host);
    panel->setGeometry(0, kOffScreenY, host->width(), keyboardHeight());
    panel->show();
    panel->raise();
    auto *animation = new QPropertyAnimation(panel, "geometry", panel);
    animation->setObjectName(QStringLiteral("reflush upview animation"));
    animation->setDuration(qMax(0, int(mKeyBoardAnimationTimer() * 1000.0f)));
    // The panel ends directly under the bar: with a bar at 716 of height 44 and a keyboard of 264,
    // it slides to 760 and reaches the bottom of a view 1024 high.
    animation->setEndValue(QRect(0, barFrame.y() + barFrame.height(), host->width(), keyboardHeight()));
    connect(animation, &QAbstractAnimation::finished, animation, &QObject::deleteLater);
    animation->start();
}

void ReplyTextViewController::hidePanel(QWidget *panel)
{
    // A slide still running would go on setting the geometry and carry the panel back from its
    // off-screen place, so it is stopped first. The animations are direct children of the panel,
    // as placePanel makes them.
    for (QPropertyAnimation *running : panel->findChildren<QPropertyAnimation *>(Qt::FindDirectChildrenOnly)) {
        running->stop();
        running->deleteLater();
    }
    panel->move(0, kOffScreenY);
    panel->hide();
}

void ReplyTextViewController::showWordView(const QRect &barFrame)
{
    // The panel is made on first use and kept, so later openings reuse it; autoUpdate runs just
    // that once. If it can't be made, nothing is shown.
    if (!m_mWordsView) {
        m_mWordsView = VLWordsView::loadFromNib();
        if (!m_mWordsView)
            return;
        m_mWordsView->autoUpdate();
    }
    if (isWordsViewShown())
        return;
    m_mWordsView->setDelegate(this);
    placePanel(m_mWordsView, barFrame);
}

void ReplyTextViewController::removeWordsView()
{
    if (!isWordsViewShown())
        return;
    hidePanel(m_mWordsView);
    // A hidden panel is cut off from the controller; showWordView connects it again. As a closed
    // panel returns early above, callers may call this without checking.
    m_mWordsView->setDelegate(nullptr);
}

void ReplyTextViewController::showSmailView(const QRect &barFrame)
{
    if (!m_mSView) {
        m_mSView = SmiliesView::loadFromNib();
        if (!m_mSView)
            return;
    }
    if (isSmailViewShown())
        return;
    m_mSView->setDelegate(this);
    placePanel(m_mSView, barFrame);
}

void ReplyTextViewController::removeSmailView()
{
    if (!isSmailViewShown())
        return;
    hidePanel(m_mSView);
    m_mSView->setDelegate(nullptr);
}

// ---- pictures

void ReplyTextViewController::showCamera()
{
    auto *sheet = new ActionSheet(QStringLiteral("上传图片"), this, QStringLiteral("取消"), QString(),
                                  {QStringLiteral("相册"), QStringLiteral("拍照")});
    sheet->setActionSheetStyle(ActionSheet::StyleBlackOpaque);
    sheet->setTag(kPictureSheetTag);
    // The sheet points at the picture button that asked for it.
    QAbstractButton *button = nullptr;
    if (m_keyboardBar) {
        for (QAbstractButton *item : m_keyboardBar->mItemList()) {
            if (viewTag(item) == kCameraButtonTag && item->isVisible())
                button = item;
        }
    }
    // Without a visible picture button to point at, the sheet is shown in the composer's view.
    if (button)
        sheet->showFromRect(button->rect(), button, true);
    else
        sheet->showInView(view());
}

void ReplyTextViewController::actionSheetClickedButtonAtIndex(ActionSheet *sheet, int buttonIndex)
{
    if (!sheet || sheet->tag() != kPictureSheetTag)
        return;
    QObject *sender = nullptr;
    if (m_keyboardBar && !m_keyboardBar->mItemList().isEmpty())
        sender = m_keyboardBar->mItemList().first();
    // The indexes follow the order of the titles given in showCamera: 0 is the album, 1 the
    // camera. Other indexes, such as a cancelled sheet might report, do nothing.
    if (buttonIndex == 0)
        insertImageFromAlbumAction(sender);
    else if (buttonIndex == 1)
        insertImageFromCameraAction(sender);
}

bool ReplyTextViewController::isUploadMaxImage()
{
    return mBBSPostImages().size() >= defaultMaxImageNumber();
}

void ReplyTextViewController::insertImageFromCameraAction(QObject *sender)
{
    Q_UNUSED(sender)
    if (!VLImagePickerController::isCameraAvailable()) {
        NLBaseAlert::SystemAlert(QStringLiteral("设备无此功能"));
        return;
    }
    // No source of this kind exists on a desktop; the check above always answers.
}

void ReplyTextViewController::insertImageFromAlbumAction(QObject *sender)
{
    if (!VLImagePickerController::isPhotoLibraryAvailable()) {
        NLBaseAlert::SystemAlert(QStringLiteral("相册不可用！"));
        return;
    }
    // Checked before the picker opens, so the user does not choose a picture that could not be
    // added. The limit itself already counts as reached.
    if (isUploadMaxImage()) {
        NLBaseAlert::SystemAlert(QStringLiteral("提交图片数量已经达到上限(%1).").arg(defaultMaxImageNumber()));
        return;
    }
    QWidget *bar = viewWithTag(view(), KeyBoardTopViewTag);
    // On an iPad the picker is a popover anchored to the bar, so it can't be placed without one.
    if (Utility::isiPad() && !bar)
        return;
    auto *picker = new VLImagePickerController;
    picker->setSourceType(ImagePickerController::SourceType::PhotoLibrary);
    picker->setDelegate(this);
    m_picker = picker;
    if (!Utility::isiPad()) {
        presentViewController(picker, true);
        return;
    }
    // The fallback anchor is a square near the bar's right end: a bar 768 wide puts it at x 718.
    // When the sender is a button inside the bar, its own rectangle is used, mapped to the bar's
    // coordinates.
    QRect anchor(bar->width() - 50, 0, 30, 30);
    if (auto *button = qobject_cast<QWidget *>(sender); button && bar->isAncestorOf(button))
        anchor = QRect(button->mapTo(bar, QPoint(0, 0)), button->size());
    auto *popover = new PopoverController(picker, this);
    popover->setPopoverContentSize(picker->popPreferredContentSize());
    popover->setDelegate(this);
    setPopover(popover);
    popover->presentPopoverFromRect(anchor, bar, PopoverController::ArrowAny, true);
}

void ReplyTextViewController::imagePickerControllerDidFinishPickingMediaWithInfo(ImagePickerController *picker, const QImage &image,
                                                                                 const QVariantMap &)
{
    // Editing is never offered here: the chosen picture is the one to send.
    showMBActive();
    const QImage chosen = image;
    // The upload is delayed so that the picker can close and the busy display can appear first.
    // The lambda holds its own copy of the image, since the picker's reference may be gone by
    // then.
    DelayedPerform::perform(this, QStringLiteral("performPostImageToServere"), 10, [this, chosen] { performPostImageToServere(chosen); });
    closeImagePicker(picker);
}

void ReplyTextViewController::imagePickerControllerDidCancel(ImagePickerController *picker)
{
    closeImagePicker(picker);
}

void ReplyTextViewController::closeImagePicker(ImagePickerController *picker)
{
    // The picker was either put into the popover or presented as a screen; it has to be closed in
    // the same way. Clearing the popover also schedules its deletion.
    if (m_popover && m_popover->contentViewController() == picker) {
        m_popover->dismissPopoverAnimated(true);
        setPopover(nullptr);
        return;
    }
    if (picker)
        picker->dismissViewControllerAnimated(true);
}

bool ReplyTextViewController::popoverControllerShouldDismissPopover(PopoverController *popover)
{
    return popover == m_popover;
}

void ReplyTextViewController::popoverControllerDidDismissPopover(PopoverController *popover)
{
    if (popover == m_popover)
        setPopover(nullptr);
}

// Writes the picture to a local file, logs in, uploads it and puts its address into the text. The
// record joins the list only after a successful upload; otherwise this function holds its last
// reference and it goes at the end. Login and upload may destroy the screen, hence the checks of
// self.
void ReplyTextViewController::performPostImageToServere(const QImage &picture)
{
    const QImage image = handleImageFrom(picture);
    auto record = std::make_shared<BBSPostImage>();
    const bool written = postImagePNGType() ? record->saveImageToLocalTemp(image) : record->saveJPEGImageToLocalTemp(image);
    if (!written) {
        hideMBActive();
        return;
    }
    QPointer<ReplyTextViewController> self(this);
    if (hasPostingDelegate()) {
        // The code starts at 1, which here means "go on": without a change by the login, the
        // upload proceeds.
        int code = 1;
        QString said;
        sendLogin(said, code);
        if (!self)
            return;
        if (code != 1) {
            NLBaseAlert::SystemAlert(QStringLiteral("登录失败"));
        } else if (hasPostingDelegate()) {
            // The delegate is asked for again, because it may have gone while the login was
            // running.
            const bool uploaded = uploadPicture(record.get(), code);
            if (!self)
                return;
            if (uploaded) {
                mBBSPostImages().append(record);
                addImageInfoToReplayTextField(*record);
            } else {
                NLBaseAlert::SystemAlert(QStringLiteral("上传图片失败！"));
            }
        }
    }
    hideMBActive();
}

bool ReplyTextViewController::uploadPicture(BBSPostImage *image, int &code)
{
    ReplyTextThreadProtocal *d = delegate();
    return d && d->ReplyPostInsertImageIsLocalAndError(this, image, true, code);
}

// ---- sending

void ReplyTextViewController::sendAction(QObject *)
{
    const QString text = postMessage();
    if (text.isEmpty()) {
        NLBaseAlert::SystemAlert(QStringLiteral("回复内容不能为空"));
        return;
    }
    sendSoon(text);
}

void ReplyTextViewController::sendSoon(const QString &text)
{
    // The busy display starts before the delay, which gives it a chance to be painted before the
    // login and the request begin.
    showMBActive();
    DelayedPerform::perform(this, QStringLiteral("sendmessage"), 100, [this, text] { sendmessage(text); });
}

// The default words for a result code, used when the send left its message null. The null string
// for 6 differs from an empty one: sendmessage tests for null and then tells nothing.
QString ReplyTextViewController::failureMessageForCode(int code) const
{
    switch (code) {
    case 2:
        return QStringLiteral("登录失败");
    case 1:
    case 3:
    case 5:
        return QStringLiteral("不能回复");
    case 4:
        return QStringLiteral("网络错误");
    case 6:
        return QString();
    case 7:
        return QStringLiteral("帖子不能回复");
    default:
        return QStringLiteral("失败!");
    }
}

// A request made here skips the login; returning null, as happens without a delegate, sends
// sendmessage on to sendLogin and sendRequest.
HttpRequest *ReplyTextViewController::sendRequestWithoutLogin(const QString &text, int &code)
{
    ReplyTextThreadProtocal *d = delegate();
    return d ? d->postReplyContentToServer(text, code) : nullptr;
}

void ReplyTextViewController::sendLogin(QString &message, int &code)
{
    if (ReplyTextThreadProtocal *d = delegate())
        message = d->ReplyPostWithHandleLogin(this, code);
}

HttpRequest *ReplyTextViewController::sendRequest(const QString &text, QString &message, int &code)
{
    ReplyTextThreadProtocal *d = delegate();
    if (!d)
        return nullptr;
    // Drops what the login said. sendmessage tests the message for null to decide whether a
    // refused request needs its standard words, so old text must not remain.
    message = QString();
    return d->ReplyPostRequestMessageWithDescriptionAndError(this, text, message, code);
}

void ReplyTextViewController::readSendAnswer(HttpRequest *request, QString &message, int &code)
{
    if (ReplyTextThreadProtocal *d = delegate())
        message = d->ReplyPostHandleResultResult(this, request, code);
}

void ReplyTextViewController::sendFinished()
{
    if (ReplyTextThreadProtocal *d = delegate())
        d->ReplyPostFinish(this);
}

// An alert is shown for the text as given, while the status bar message is posted only when there
// is something to say.
void ReplyTextViewController::tellSendOutcome(SendOutcomeShown shown, const QString &text)
{
    if (shown == SendOutcomeShown::InAlert)
        NLBaseAlert::SystemAlert(text);
    else if (!text.isEmpty())
        NotificationCenter::defaultCenter().postNotification(kStatusBarMessage, text);
}

// Sends one post from start to end and waits for the answer. The code begins at 1, meaning
// undecided: with no delegate it stays 1 through login and request, no request is made, and the
// user gets refusedSendMessage.
void ReplyTextViewController::sendmessage(const QString &text)
{
    // The text goes to disk before it goes out: a failed send or a killed app keeps the draft.
    saveCacheData();
    QPointer<ReplyTextViewController> self(this);
    int code = 1;
    QString message;
    // The request belongs to this function, so the early returns free it.
    std::unique_ptr<HttpRequest> request(sendRequestWithoutLogin(text, code));
    if (!self)
        return;
    if (!request) {
        sendLogin(message, code);
        if (!self)
            return;
        if (code != 1 && message.isNull())
            message = QStringLiteral("登录失败");
        // The request is built only when the login left the code at 1; another value keeps the
        // login's message and goes on to the failure path.
        if (code == 1) {
            request.reset(sendRequest(text, message, code));
            if (!self)
                return;
        }
    }
    // Asked after the login and before the exchange, which is the last moment at which a withdrawn
    // send can be stopped without going out.
    if (sendWithdrawn()) {
        hideMBActive();
        return;
    }
    if (request) {
        // A borrowed pointer for the time of the exchange, through which finishBackAction and the
        // destructor can cancel it. It is cleared below before the request is freed, so that it
        // doesn't point at a dead object.
        m_mReplyRequest = request.get();
        request->setTimeoutSeconds(kSendTimeoutSeconds);
        setRequestCurrentUserAgent(request.get());
        morlanBBSUser::runExchange(*request);
        if (!self)
            return;
        readSendAnswer(request.get(), message, code);
        if (!self)
            return;
        m_mReplyRequest = nullptr;
        request.reset();
    } else if (message.isNull() && code == 1) {
        message = refusedSendMessage();
    }
    hideMBActive();

    // Read before closing: the screen may be gone when the outcome is told.
    const SendOutcomeShown shown = sendOutcomeShown();
    // When the verification code has been obtained, the whole send runs again with the same text,
    // from saving the draft onwards. If it was not obtained, the composer stays open with its
    // draft, and at most the server's message is told. Where the screen asks for no code, 8 falls
    // through to the ordinary failure.
    if (code == 8 && asksForVerifyCode()) {
        const bool tellsWhy = tellsWhyVerifyCodeWasAsked();
        ReplyTextThreadProtocal *d = delegate();
        if (d && d->getVerifyCode(this)) {
            if (self)
                sendmessage(text);
            return;
        }
        if (self && tellsWhy && !message.isEmpty())
            tellSendOutcome(shown, message);
        return;
    }
    if (code == 0) {
        // The owner hears of the success first, while the composer still exists. The draft is
        // deleted only on this path, before the screen closes, so a failed send leaves it stored.
        sendFinished();
        if (!self)
            return;
        deleteCacheData();
        autoPopViewController();
        if (!message.isEmpty())
            tellSendOutcome(shown, message);
        return;
    }
    const QString failure = failedSendMessage(text, code, message);
    if (!failure.isNull())
        tellSendOutcome(shown, failure);
}

// Copies the text to the clipboard as well as choosing the words, so a failed post can be pasted
// elsewhere; an empty text leaves the clipboard as it was. A message from the send wins over the
// default words for the code.
QString ReplyTextViewController::failedSendMessage(const QString &text, int code, const QString &message) const
{
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
    return message.isNull() ? failureMessageForCode(code) : message;
}

// ---- back and closing

void ReplyTextViewController::backAction(QObject *)
{
    QPointer<ReplyTextViewController> self(this);
    // True means that the user stays. The question may also end with the screen gone, so self is
    // tested before going on.
    if (exitCancelAtSaveCacheData() || !self)
        return;
    finishBackAction();
}

void ReplyTextViewController::finishBackAction()
{
    QPointer<ReplyTextViewController> self(this);
    // The owner is told before the request is cancelled and the screen closed. It may destroy the
    // composer in this call, which is why self is checked next.
    if (ReplyTextThreadProtocal *d = delegate())
        d->ReplyPostCancel(this);
    if (!self)
        return;
    if (m_mReplyRequest && m_mReplyRequest->isExecuting())
        m_mReplyRequest->cancel();
    hideMBActive();
    autoPopViewController();
}

// Asks the draft question as backAction does, but then just steps back in the navigation
// controller: the delegate is not told and a running request is not cancelled here.
void ReplyTextViewController::popCurrentViewController()
{
    QPointer<ReplyTextViewController> self(this);
    if (exitCancelAtSaveCacheData() || !self)
        return;
    if (NavigationController *navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

// Closes in the way the composer was shown: through the dissDelegate's modal route, else by
// dismissing the whole navigation controller, else by dismissing itself. It does not ask about the
// draft, so callers settle that first.
void ReplyTextViewController::autoPopViewController()
{
    if (dissDelegate()) {
        ZCDismissModalViewControllerAnimated(true);
        return;
    }
    if (NavigationController *navigation = navigationController()) {
        navigation->dismissViewControllerAnimated(true);
        return;
    }
    dismissViewControllerAnimated(true);
}

// ---- drafts

QString ReplyTextViewController::cacheKeyFor(const QString &field) const
{
    // The class name comes from the object's real class, so a subclass that declares Q_OBJECT gets
    // its own keys and its draft does not mix with that of a reply. Renaming such a class orphans
    // the stored drafts.
    return postDraftKey(metaObject()->className(), field);
}

// Stored values fill only what is still empty, so a title or text set by the creator wins over an
// old draft. A value of another type than a string is ignored.
void ReplyTextViewController::loadCacheData()
{
    UserDefaults &defaults = UserDefaults::standard();
    if (cacheTitle() && m_postTitle.isEmpty()) {
        const QVariant stored = defaults.objectForKey(cacheKeyFor(QStringLiteral("postTitle")));
        if (stored.typeId() == QMetaType::QString)
            m_postTitle = stored.toString();
    }
    if (cacheInitContent() && m_initContent.isEmpty()) {
        const QVariant stored = defaults.objectForKey(cacheKeyFor(QStringLiteral("initContent")));
        if (stored.typeId() == QMetaType::QString)
            m_initContent = stored.toString();
    }
    if (cachePostImages() && (!m_imagesMade || m_images.isEmpty()))
        readImages(defaults.objectForKey(cacheKeyFor(QStringLiteral("mBBSPostImages"))));
}

void ReplyTextViewController::readImages(const QVariant &stored)
{
    // A missing or foreign value leaves the present list as it is; a list replaces it completely,
    // even when no entry is usable.
    if (stored.typeId() != QMetaType::QVariantList)
        return;
    QList<std::shared_ptr<BBSPostImage>> images;
    for (const QVariant &entry : stored.toList()) {
        if (entry.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap fields = entry.toMap();
        auto image = std::make_shared<BBSPostImage>();
        image->mImageServerURL = fields.value(kImageServerURL).toString();
        // A record removes its local file when it goes: only a picture file of our own temporary
        // folder is taken back, never whatever path the defaults file names.
        const QString localPath = fields.value(kImageLocalPath).toString();
        if (!localPath.isEmpty() && QFileInfo(localPath).absolutePath() == QFileInfo(AppPaths::temporaryDir()).absoluteFilePath())
            image->mImageLocalPath = localPath;
        // An entry with neither an address nor an accepted local path says nothing about a picture
        // and is dropped.
        if (image->mImageServerURL.isEmpty() && image->mImageLocalPath.isEmpty())
            continue;
        images << image;
    }
    m_images = images;
    m_imagesMade = true;
}

void ReplyTextViewController::writeImages()
{
    QVariantList stored;
    // Reads the list as const, so the loop does not make a detached copy; empty entries are
    // skipped.
    for (const std::shared_ptr<BBSPostImage> &image : std::as_const(mBBSPostImages())) {
        if (!image)
            continue;
        stored << QVariantMap{{kImageServerURL, image->mImageServerURL}, {kImageLocalPath, image->mImageLocalPath}};
    }
    UserDefaults::standard().setObject(stored, cacheKeyFor(QStringLiteral("mBBSPostImages")));
}

void ReplyTextViewController::saveCacheData()
{
    UserDefaults &defaults = UserDefaults::standard();
    // A null title is passed on as an invalid variant, which keeps it distinct from an empty
    // string.
    if (cacheTitle())
        defaults.setObject(m_postTitle.isNull() ? QVariant() : QVariant(m_postTitle), cacheKeyFor(QStringLiteral("postTitle")));
    // Without a text row, postMessage would answer with a null text; the earlier content is kept
    // then, so the draft is not overwritten with nothing.
    if (replayTextCellFromTableView())
        m_initContent = postMessage();
    if (cacheInitContent())
        defaults.setObject(m_initContent.isNull() ? QVariant() : QVariant(m_initContent), cacheKeyFor(QStringLiteral("initContent")));
    if (cachePostImages())
        writeImages();
    defaults.synchronize();
}

// Removes the stored copies under the same conditions as saveCacheData writes them. The title,
// text and pictures held in memory stay as they are.
void ReplyTextViewController::deleteCacheData()
{
    UserDefaults &defaults = UserDefaults::standard();
    if (cacheTitle())
        defaults.removeObjectForKey(cacheKeyFor(QStringLiteral("postTitle")));
    if (cacheInitContent())
        defaults.removeObjectForKey(cacheKeyFor(QStringLiteral("initContent")));
    if (cachePostImages())
        defaults.removeObjectForKey(cacheKeyFor(QStringLiteral("mBBSPostImages")));
    defaults.synchronize();
}

bool ReplyTextViewController::needSaveCacheData() const
{
    if (cacheTitle() && !m_postTitle.isEmpty())
        return true;
    // Either part is enough: with a starting content of "abc" and an emptied text row, there is
    // still something to ask about.
    if (!(m_initContent + postMessage()).isEmpty())
        return true;
    return !m_images.isEmpty();
}

// Returns true when closing has to stop. With nothing worth keeping, it returns false without
// asking; otherwise the question receives both actions, one that deletes the draft and one that
// saves it.
bool ReplyTextViewController::exitCancelAtSaveCacheData()
{
    if (!needSaveCacheData())
        return false;
    return DraftLeaveQuestion::askStays(view(), this, [this] { deleteCacheData(); }, [this] { saveCacheData(); });
}
