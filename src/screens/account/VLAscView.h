#pragma once

#include "services/CaptchaPanel.h"
#include "platform/NibAwakable.h"
#include "screens/account/VLAscViewHandleDelegate.h"
#include "platform/WeakDelegate.h"

#include <QList>
#include <QNetworkCookie>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <atomic>

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "platform/HttpRequest.h"

// The verification-code panel: an in-window overlay with a box that shows the code picture
// ("verityimage.png" in Documents), a field for the code, a state line and refresh, submit and
// cancel buttons. Enter submits, Esc cancels. Its delegate builds the requests and reads their
// answers. Lives on the main thread; a host on another thread may poll isVeritySuccess() and
// isCancel(). Made from the interface file "VLAscView".
class VLAscView : public QWidget, public NibAwakable {
    Q_OBJECT
public:
    // The request kinds, as the delegate is asked for them.
    enum Event { GetCodeEvent = CaptchaPanel::GetCodeEvent, SubmitCodeEvent = CaptchaPanel::SubmitCodeEvent };

    explicit VLAscView(QWidget *parent = nullptr);
    ~VLAscView() override;

    // Loads the panel from its interface file; nullptr when the file yields none.
    static VLAscView *loadFromNib();
    void awakeFromNib() override;

    // Button actions; the host calls refrush() for the first picture and cancel() when it gives up.
    void refrush();
    void submit();
    void cancel();

    // The typed code without control characters and surrounding white space; null when empty.
    QString userInputMessage() const;
    // Writes the picture to Documents "verityimage.png" (atomically) and shows it from there.
    bool loadVerityImageData(const QByteArray &data);
    // Shows a text in place of the picture.
    void loadVerityXMLString(const QString &text);
    bool isDownloading() const;
    // Sets the state line on the main thread, without waiting.
    void setStateText(const QString &text);
    // A new picture 0.5 s from now.
    void startRefrushTime();

    void setDelegate(VLAscViewHandleDelegate *delegate) { m_delegate = delegate; }
    VLAscViewHandleDelegate *delegate() const { return m_delegate.get(); }
    QString requestReferer() const { return m_requestReferer; }
    void setRequestReferer(const QString &referer) { m_requestReferer = referer; }
    QString mInitCode() const { return m_initCode; }
    void setMInitCode(const QString &code) { m_initCode = code; }
    QString secqString() const { return m_secqString; }
    QString resultString() const { return m_resultString; }
    bool isVeritySuccess() const { return m_isVeritySuccess; }
    bool isCancel() const { return m_isCancel; }
    QList<QNetworkCookie> verityCookies() const { return m_verityCookies; }
    int state() const { return m_state; }
    HttpRequest *mURLRequest() const { return m_request; }

    QLabel *mStateLabel() const { return m_stateLabel; }
    QFrame *mPanelView() const { return m_panelView; }
    QLineEdit *mTextField() const { return m_textField; }
    QLabel *mImageLabel() const { return m_imageLabel; }

    // The file the picture is shown from.
    static QString verityImagePath();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool startRequest(int event);
    void requestFinished(HttpRequest *request);
    void requestFailed(HttpRequest *request);
    void setProgress(qint64 received, qint64 total);
    void releaseRequest();
    void applyTheme();

    QPointer<QLabel> m_stateLabel;
    QPointer<QFrame> m_panelView;
    QPointer<QLineEdit> m_textField;
    QPointer<QLabel> m_imageLabel;

    QPointer<HttpRequest> m_request;
    int m_state = 0;
    QString m_requestReferer;
    QString m_secqString;
    bool m_isloading = false;
    QString m_resultString;
    std::atomic_bool m_isVeritySuccess = false;
    std::atomic_bool m_isCancel = false;
    QList<QNetworkCookie> m_verityCookies;
    WeakDelegate<VLAscViewHandleDelegate> m_delegate;
    QString m_initCode;
    QPointer<QTimer> m_refrushTimer;
};
