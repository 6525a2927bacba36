#pragma once

// What the posting screens' tests share: the logged-in user of the sample forum, the dialogs the
// screens show, status-bar messages, pictures to send and to look at, services without a
// network, and the forum's reader on a thread page.
#include "forum/Model/BBSItem.h"
#include "services/BBSLoginCenter.h"
#include "services/BBSUser.h"
#include "platform/CookieStore.h"
#include "screens/reader/DetailViewController.h"
#include "platform/DialogTestHook.h"
#include "platform/Error.h"
#include "app/LifeCycleServices.h"
#include "platform/NotificationCenter.h"
#include "SampleCaptcha.h"
#include "SampleForum.h"
#include "Screenshot.h"
#include "TestEnvironment.h"
#include "screens/account/VLAscCaptchaPanel.h"
#include "screens/account/VLAscView.h"
#include "platform/Window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace PostingTesting {

inline std::shared_ptr<BBSUser> currentUser() { return BBSLoginCenter::loginCenter()->currentUser(); }

// A fresh start for a test: the forum's log and faults cleared, no cookies, nobody logged in, no
// dialog seen.
inline void startLoggedOut()
{
    TestEnvironment::forum().clearLog();
    TestEnvironment::forum().clearFaults();
    CookieStore::shared().clear();
    BBSLoginCenter::loginCenter()->logOut();
    DialogTestHook::clearShownDialogs();
}

// Logs the sample forum's plain account in and waits for the login to end.
inline bool logIn()
{
    Error error;
    if (!currentUser()->startLoginUser(QStringLiteral("plain"), QStringLiteral("pass1234"), &error, nullptr))
        return false;
    return QTest::qWaitFor([] { return currentUser()->logined() && !currentUser()->isLogining(); }, 30000);
}

using Screenshot::keep;

// Answers every dialog with the button titled `title` (-1 when it has none).
inline void answerWith(const QString &title)
{
    DialogTestHook::setAnswerer([title](const DialogRecord &record) -> std::optional<int> {
        const int index = int(record.buttonTitles.indexOf(title));
        return index >= 0 ? std::optional<int>(index) : std::optional<int>(-1);
    });
}

// Answers every dialog by a mouse click on its button titled `title`, as a person does (the
// click gives the button the keys first, as a press by hand does).
inline void clickInDialogs(const QString &title)
{
    DialogTestHook::setAnswerer([title](const DialogRecord &) -> std::optional<int> {
        QTimer::singleShot(0, [title] {
            for (QWidget *widget : QApplication::allWidgets()) {
                auto *button = qobject_cast<QAbstractButton *>(widget);
                if (button && button->isVisible() && button->text() == title) {
                    QTest::mouseClick(button, Qt::LeftButton);
                    return;
                }
            }
            qWarning("no button %s to click", qPrintable(title));
        });
        return std::nullopt;
    });
}

inline QList<DialogRecord> alerts()
{
    QList<DialogRecord> shown;
    for (const DialogRecord &record : DialogTestHook::shownDialogs()) {
        if (record.kind == DialogRecord::Kind::Alert)
            shown << record;
    }
    return shown;
}

inline QStringList alertMessages()
{
    QStringList texts;
    for (const DialogRecord &record : alerts())
        texts << record.message;
    return texts;
}

// A plain JPEG picture of that width, 40 pixels high.
inline QByteArray jpegOfWidth(int width)
{
    QImage image(width, 40, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 75);
    return bytes;
}

// The status-bar messages posted while it lives.
struct StatusTips : QObject {
    QStringList texts;
    StatusTips()
    {
        NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("APP_STATUES_BAR_MESSAGENOTIFICATION"),
                                                        [this](const Notification &n) { texts << n.object.toString(); });
    }
};

// Types the drawn code into the captcha panel as soon as its picture is there.
struct CaptchaTyper : QObject {
    QTimer timer;
    int typed = 0;
    CaptchaTyper()
    {
        timer.setInterval(100);
        connect(&timer, &QTimer::timeout, this, [this] {
            VLAscView *panel = VLAscCaptchaPanel::viewOf(currentUser()->topView());
            if (!panel || panel->mImageLabel()->pixmap().isNull())
                return;
            timer.stop();
            ++typed;
            panel->mTextField()->setText(SampleCaptcha::latestCode());
            QTest::keyClick(panel->mTextField(), Qt::Key_Return);
        });
        timer.start();
    }
};

// Services that see no network at all.
class OfflineServices : public LifeCycleServices {
public:
    bool reachabilityIsNetworkReachable() override { return false; }
    bool reachabilityIsNetworkReachableViaWWAN() override { return false; }
    bool reachabilityIsNetworkReachableViaWIFI() override { return false; }
    bool reachabilityIsNetworkReachableApple() override { return false; }
};

// The forum's reader in a window, on a thread page of the sample forum.
struct ThreadReaderWindow {
    Window window;
    QPointer<DetailViewController> reader;
    std::shared_ptr<BBSItem> item;

    ThreadReaderWindow()
    {
        reader = new DetailViewController;
        window.resize(768, 1024);
        window.setRootViewController(reader);
        window.show();
        item = std::make_shared<BBSItem>();
        item->setUrlString(QStringLiteral("http://bbs.molan.test/post-travel-4512378-1.shtml"));
        item->setTitle(QStringLiteral("湖边茶室"));
        item->setAuthor(QStringLiteral("行者"));
        reader->setMBBSItem(item);
        reader->reSetLoadPage();
        QTimer::singleShot(0, reader, [r = reader] {
            if (r)
                r->startParseBBS();
        });
    }
    bool shown() const
    {
        return QTest::qWaitFor([this] { return reader->contentParser() && reader->loadStatus() == ThreadViewController::LoadRendered; },
                               30000);
    }
};

} // namespace PostingTesting
