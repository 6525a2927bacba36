/*
 * Runs one verification round: refrush() fetches a picture, submit() sends the typed code, and
 * both go through startRequest(), which gets the request from the delegate. The request's signals
 * come back to requestFinished() or requestFailed(), which let the delegate read the answer and
 * then release the request. m_state tells which kind of request is under way, and m_request is the
 * one whose signals count. The outcome is left in two atomic flags, success and cancelled, which
 * the host polls.
 */
#include "screens/account/VLAscView.h"

#include "platform/AppLog.h"
#include "platform/HttpRequest.h"
#include "platform/StoredFileWriter.h"
#include "foundation/EXLib/UIKit-EX/NSString+filter.h"
#include "services/Settings.h"
#include "platform/UiClassRegistry.h"
#include "platform/UiLoader.h"
#include "foundation/Common/Utility.h"
#include "foundation/Common/FieldHintKeeper.h"
#include "foundation/Common/HintInk.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

namespace {
// Registers the class as a side effect of initialising this constant, which happens before
// loadFromNib() in the same source can run.
const bool registered = [] {
    UiClassRegistry::registerWidget<VLAscView>(QStringLiteral("VLAscView"));
    return true;
}();

constexpr double kRequestTimeoutSeconds = 30.0;
} // namespace

VLAscView::VLAscView(QWidget *parent) : QWidget(parent)
{
    // Lets the panel itself hold the keyboard focus, so Enter and Esc reach keyPressEvent() even
    // when the field is not focused.
    setFocusPolicy(Qt::StrongFocus);
}

VLAscView::~VLAscView()
{
    if (!m_isCancel)
        m_isCancel = true;
    // Going away mid-request: the request ends without calling anybody back.
    if (m_request) {
        m_request->clearDelegatesAndCancel();
        delete m_request.data();
    }
}

VLAscView *VLAscView::loadFromNib()
{
    Q_UNUSED(registered)
    return qobject_cast<VLAscView *>(UiLoader::loadNib(QStringLiteral("VLAscView"), QStringLiteral("VLAscView")));
}

void VLAscView::awakeFromNib()
{
    // The parts are found by their object names in the interface file. Any of them may be absent,
    // which is why later code tests each pointer before using it.
    m_stateLabel = findChild<QLabel *>(QStringLiteral("mStateLabel"));
    m_panelView = findChild<QFrame *>(QStringLiteral("mPanelView"));
    m_textField = findChild<QLineEdit *>(QStringLiteral("mTextField"));
    m_imageLabel = findChild<QLabel *>(QStringLiteral("mImageLabel"));
    if (auto *button = findChild<QPushButton *>(QStringLiteral("refrushButton")))
        connect(button, &QPushButton::clicked, this, &VLAscView::refrush);
    if (auto *button = findChild<QPushButton *>(QStringLiteral("submitButton")))
        connect(button, &QPushButton::clicked, this, &VLAscView::submit);
    if (auto *button = findChild<QPushButton *>(QStringLiteral("cancelButton")))
        connect(button, &QPushButton::clicked, this, &VLAscView::cancel);
    if (m_textField)
        connect(m_textField, &QLineEdit::returnPressed, this, &VLAscView::submit);
    // Comes last because it styles the panel and the field found above.
    applyTheme();
}

void VLAscView::applyTheme()
{
    Settings *settings = Settings::defaultSetting();
    const bool night = settings && settings->night();
    const QString box = night ? QStringLiteral("#2b2b2b") : QStringLiteral("#ffffff");
    const QString text = night ? QStringLiteral("#c8c8c8") : QStringLiteral("#333333");
    const QString field = night ? QStringLiteral("#1e1e1e") : QStringLiteral("#fafafa");
    if (m_panelView) {
        // %1 is the box, %2 the text and %3 the field colour; each mark is replaced wherever it
        // occurs, so at night #c8c8c8 goes to labels, field and buttons alike.
        m_panelView->setStyleSheet(QStringLiteral(
            "QFrame#mPanelView { background: %1; border: 2px solid #E6E6E6; border-radius: 8px; }"
            "QLabel { color: %2; background: transparent; }"
            "QLabel#mImageLabel { background: transparent; }"
            "QLineEdit { color: %2; background: %3; border: 1px solid #b4b4b4; border-radius: 4px; padding: 4px; }"
            "QPushButton { color: %2; background: transparent; border: 1px solid #b4b4b4; border-radius: 4px; padding: 5px 12px; }")
                                       .arg(box, text, field));
    }
    // The hint 验证码 fainter than the typed code, yet legible on the field (the sheet alone would
    // draw it in the text colour at half strength).
    FieldHintKeeper::keep(m_textField.data(), HintInk::between(QColor(text), QColor(field)));
}

void VLAscView::paintEvent(QPaintEvent *)
{
    // The overlay dims the screen under the box.
    QPainter painter(this);
    // Alpha 110 of 255 covers about 43 % of what lies beneath.
    painter.fillRect(rect(), QColor(0, 0, 0, 110));
}

void VLAscView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        submit();
        return;
    }
    QWidget::keyPressEvent(event);
}

QString VLAscView::verityImagePath()
{
    return Utility::appDocumentsFile(QStringLiteral("verityimage.png"));
}

// On false nothing has changed: a request already under way goes on, and m_state still names its
// kind. On true the view is the parent of the new request.
bool VLAscView::startRequest(int event)
{
    VLAscViewHandleDelegate *delegate = m_delegate.get();
    HttpRequest *request = delegate ? delegate->VLAscViewStartHttpRequestEvent(this, event) : nullptr;
    if (!request)
        return false;
    // One request at a time: an older one is let go without calling back.
    if (m_request && m_request != request) {
        m_request->clearDelegatesAndCancel();
        m_request->deleteLater();
    }
    request->setParent(this);
    request->setTimeoutSeconds(kRequestTimeoutSeconds);
    connect(request, &HttpRequest::finished, this, &VLAscView::requestFinished);
    connect(request, &HttpRequest::failed, this, &VLAscView::requestFailed);
    connect(request, &HttpRequest::downloadProgress, this,
            [this](HttpRequest *, qint64 received, qint64 total) { setProgress(received, total); });
    // Kind and pointer are stored before the start, because the handlers drop a signal whose
    // sender is not m_request and choose their branch by m_state.
    m_state = event;
    m_request = request;
    request->startAsynchronous();
    return true;
}

// The busy flag covers only the building of the request and is lowered once it has started. A
// second press during a download therefore gets through, and startRequest() replaces the running
// request.
void VLAscView::refrush()
{
    if (m_isloading)
        return;
    m_isloading = true;
    if (startRequest(GetCodeEvent)) {
        m_isloading = false;
        m_resultString.clear();
        // A new picture voids the verdict on the previous one.
        m_isVeritySuccess = false;
        setStateText(QStringLiteral("获取验证信息。。。。。。"));
    } else {
        // Stays busy: only cancel ends a panel whose requests cannot even be built.
        setStateText(QStringLiteral("不能获得验证信息。"));
    }
}

void VLAscView::submit()
{
    if (m_isloading || userInputMessage().isEmpty())
        return;
    m_isloading = true;
    // Stored before the request is built, so the delegate can read the code through secqString()
    // while building it.
    m_secqString = userInputMessage();
    VLAscViewHandleDelegate *delegate = m_delegate.get();
    // When the delegate wants no check, the code counts as accepted at once, and the host sees
    // this by polling isVeritySuccess().
    if (delegate && !delegate->VLAscViewNeedSubmit(this)) {
        m_isloading = false;
        m_isVeritySuccess = true;
        return;
    }
    if (startRequest(SubmitCodeEvent)) {
        setStateText(QStringLiteral("提交验证信息。。。"));
        m_isloading = false;
    } else {
        setStateText(QStringLiteral("提交验证信息失败。"));
    }
}

// Raises the flag and stops timer and request, but leaves the view on screen; its holder takes it
// away, as VLAscCaptchaPanel::remove() does. The flag is never lowered again, so a cancelled view
// stays cancelled.
void VLAscView::cancel()
{
    m_isCancel = true;
    if (m_refrushTimer)
        m_refrushTimer->stop();
    if (m_request) {
        m_request->clearDelegatesAndCancel();
        m_request->deleteLater();
        m_request = nullptr;
    }
}

QString VLAscView::userInputMessage() const
{
    if (!m_textField)
        return QString();
    const QString text = NSString_filter::filterControlString(m_textField->text());
    return text.isEmpty() ? QString() : text;
}

// The picture shown is the one decoded from these bytes, not read back from the file, so the
// result tells only whether they could be decoded. Bytes that are no picture leave the old one in
// place.
bool VLAscView::loadVerityImageData(const QByteArray &data)
{
    if (data.isNull())
        return false;
    QPixmap picture;
    if (!picture.loadFromData(data))
        return false;
    // The picture's file is kept as well, written off the window's thread.
    StoredFileWriter::Save save;
    save.path = verityImagePath();
    save.bytes = data;
    save.onFailure = StoredFileWriter::OnFailure::Drop;
    StoredFileWriter::shared().save(std::move(save));
    if (m_imageLabel) {
        m_imageLabel->setTextFormat(Qt::PlainText);
        m_imageLabel->setPixmap(picture);
    }
    return true;
}

void VLAscView::loadVerityXMLString(const QString &text)
{
    if (m_imageLabel) {
        // Plain text makes any markup in the text appear literally instead of being rendered.
        m_imageLabel->setTextFormat(Qt::PlainText);
        m_imageLabel->setText(text);
    }
}

bool VLAscView::isDownloading() const
{
    return m_request && m_request->isExecuting();
}

void VLAscView::setStateText(const QString &text)
{
    // Queued with the text copied, so a caller on another thread never touches the label. Calls
    // still pending when the view is destroyed are dropped.
    QMetaObject::invokeMethod(
        this,
        [this, text] {
            if (m_stateLabel)
                m_stateLabel->setText(text);
        },
        Qt::QueuedConnection);
}

void VLAscView::startRefrushTime()
{
    if (!m_refrushTimer) {
        m_refrushTimer = new QTimer(this);
        m_refrushTimer->setSingleShot(true);
        connect(m_refrushTimer, &QTimer::timeout, this, [this] {
            // Tested again here because a queued startRefrushTime() can run after cancel() and
            // start the timer anew.
            if (!m_isCancel)
                refrush();
        });
    }
    // Starting a running timer begins its 500 ms again, so several calls close together give one
    // refresh.
    m_refrushTimer->start(500);
}

void VLAscView::requestFinished(HttpRequest *request)
{
    if (request != m_request)
        return;
    VLAscViewHandleDelegate *delegate = m_delegate.get();
    if (m_state == SubmitCodeEvent) {
        if (delegate && delegate->VLAscViewHandleSubmitVerityCodeRequest(this, request)) {
            m_isVeritySuccess = true;
            setStateText(QStringLiteral("提交验证成功"));
            // Added to the cookies of the picture answer: two from the picture and one from the
            // check make three. A picture answer clears the list first.
            m_verityCookies.append(request->responseCookies());
        } else {
            m_isVeritySuccess = false;
            setStateText(QStringLiteral("提交验证失败"));
            if (m_textField)
                m_textField->clear();
            // The delegate is read afresh, since the handler just called may have changed it.
            if (m_delegate && m_delegate->VLAscViewAutoGetCode(this)) {
                m_isloading = false;
                // Queued so that this handler first releases the finished request; the wait for
                // the new picture starts after that.
                QMetaObject::invokeMethod(this, &VLAscView::startRefrushTime, Qt::QueuedConnection);
            }
        }
    } else if (m_state == GetCodeEvent) {
        m_verityCookies.clear();
        if (delegate && delegate->VLAscViewHandleGetVerityCodeRequest(this, request)) {
            setStateText(QString());
            m_verityCookies.append(request->responseCookies());
        } else {
            // An answer that is no picture (or a picture that could not be kept): the old
            // picture stays and the user may try again.
            setStateText(QStringLiteral("获取验证信息失败，请重试。"));
        }
    }
    m_isloading = false;
    releaseRequest();
}

void VLAscView::requestFailed(HttpRequest *request)
{
    if (request != m_request)
        return;
    qCInfo(lcMolan, "不能获得验证码。");
    if (m_state == SubmitCodeEvent)
        setStateText(QStringLiteral("提交验证信息失败，请重试"));
    else if (m_state == GetCodeEvent)
        setStateText(QStringLiteral("获取验证信息失败，请重试。"));
    // Told before releaseRequest(), while the request is still held and its error can be read.
    if (VLAscViewHandleDelegate *delegate = m_delegate.get())
        delegate->VLAscViewHandleRequestError(this, request, request->error().localizedDescription());
    m_isloading = false;
    m_isVeritySuccess = false;
    releaseRequest();
}

void VLAscView::setProgress(qint64 received, qint64 total)
{
    // An unknown total, zero or less, reports 0.0 and avoids dividing by zero; 512 of 2048 bytes
    // gives 0.25.
    if (VLAscViewHandleDelegate *delegate = m_delegate.get())
        delegate->VLAscViewHandleHTTPRequestProgress(this, total > 0 ? double(received) / double(total) : 0.0);
}

void VLAscView::releaseRequest()
{
    // Called from the request's own signal: it goes once that signal has returned.
    if (!m_request)
        return;
    HttpRequest *request = m_request;
    m_request = nullptr;
    request->disconnect(this);
    request->deleteLater();
}
