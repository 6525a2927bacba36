#pragma once

// What the tests of the reader's bar, menus, panel and gestures share: the sample forum's 12-page
// thread and its selection thread, and a reader made afresh for each case.
#include "screens/Ad/AdCenter.h"
#include "platform/AlertView.h"
#include "forum/Model/BBSItem.h"
#include "forum/Model/BBSLink.h"
#include "platform/DialogTestHook.h"
#include "forum/Model/Favories.h"
#include "forum/Model/History.h"
#include "screens/reader/MenuView.h"
#include "MolanTest.h"
#include "AppNetwork.h"
#include "PendingSteps.h"
#include "platform/NotificationCenter.h"
#include "ReaderTestDriver.h"
#include "SampleForum.h"
#include "StatusMessages.h"
#include "UserInput.h"
#include "TestEnvironment.h"
#include "forum/Model/BBSComWord.h"
#include "services/BBSComWordManager.h"
#include "screens/shell/VLProgressKeyViewController.h"
#include "services/Settings.h"
#include "screens/reader/ThreadToolBar.h"
#include "screens/reader/VLWebView.h"
#include "platform/WebViewScrollView.h"
#include "platform/Window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

namespace ReaderMenusTesting {

inline QString longThreadPage(int page)
{
    return ReaderTestDriver::forumUrl(QStringLiteral("/post-free-4508816-%1.shtml").arg(page));
}
inline const QString MenusThread = QStringLiteral("/post-reader-7000132-1.shtml");
// The reader's own steps (taps, slides, parses) fall due within this; its tip and the bar's rest come later.
inline constexpr int ReaderStepsMs = 1500;

// The reader a case drives, made on its first page and gone at the case's end.
class ReaderMenusFixture {
protected:
    std::unique_ptr<ReaderTestDriver> m_driver;

    ThreadReaderUnderTest *reader() const { return m_driver->reader(); }

    bool openPage(const QString &url)
    {
        if (!m_driver)
            m_driver = std::make_unique<ReaderTestDriver>();
        // A thread read before resumes at its saved page: each case starts where it asks.
        Favories::defaultFavories()->clear();
        History::defaultHistory()->clear();
        m_driver->open(url);
        return m_driver->waitRendered(url);
    }

    // Selects the text of the element with that id, as a drag over it would.
    // The template's element or the post body's (which the reader's page carries with the body prefix).
    void selectElement(const QString &id)
    {
        m_driver->eval(QStringLiteral("(function(){var r=document.createRange();"
                                      "r.selectNodeContents(document.getElementById('user-content-%1')||document.getElementById('%1'));"
                                      "var s=window.getSelection();s.removeAllRanges();s.addRange(r);return s.toString().length;})()")
                           .arg(id));
    }

    // The case's end: its reader goes, and the questions' answers and the day's look come back.
    void endCase()
    {
        DialogTestHook::setAnswerer(nullptr);
        m_driver.reset();
        Settings::defaultSetting()->setNight(false);
        Settings::defaultSetting()->setFontType(1);
    }
};

} // namespace ReaderMenusTesting
