// The reader's pictures over the sample forum's gallery thread (the picture list, the browser a
// picture tap opens, the press-and-hold sheet's downloads), sharing and mailing the thread, and
// the second ad network's ad in the page.
#include "screens/Ad/AdCenter.h"
#include "forum/Model/BBSItem.h"
#include "screens/shell/BBSShareCenter.h"
#include "DesktopFakes.h"
#include "platform/DialogTestHook.h"
#include "foundation/Common/DownloadImage.h"
#include "foundation/Common/DownloadImageDelegate.h"
#include "screens/Ad/GDTNativeAdExtended.h"
#include "platform/HttpRequest.h"
#include "screens/reader/MWPhoto.h"
#include "screens/reader/MWPhotoBrowser.h"
#include "MolanTest.h"
#include "platform/NotificationCenter.h"
#include "InertMarkup.h"
#include "PhotoLoads.h"
#include "ReaderTestDriver.h"
#include "SampleForum.h"
#include "screens/reader/VLWebView.h"
#include "screens/reader/WBShareItem.h"
#include "platform/Window.h"

#include <QElapsedTimer>
#include <QUrlQuery>

namespace {

// Both tests of a download's Referer header compare it with the full address made from this path.
const QString GalleryPath = QStringLiteral("/post-photo-7000200-1.shtml");
const QString Gallery = QStringLiteral("http://photo.molan.test/gallery/");
// Listed in the order the reader must give them, so a picture's place here is its index in the
// browser: g08.png stands at 7 and shows as "8 / 10". The length also tells openGallery when the
// list is complete. A picture added to the gallery thread has to be added here at its place, and
// the fixed counts 10 and 11 further down changed with it.
const QStringList ListNames = {"g01.jpg", "g02.png", "g03.png", "g04,wide.png", "g05.png",
                               "g06.png", "g07.png", "g08.png", "g09.png", "g10.png"};

// Stands in for the download center's delegate and notes each result in three parallel lists, so
// that entry i of uses, types and ok belongs to the same call.
class RecordingDownloads : public DownloadImageDelegate {
public:
    void WOptionResult(HttpRequest *request, const QByteArray &result, const Error &error) override
    {
        // A result that comes without a request is noted as -1, which matches neither button of
        // the picture sheet (0 and 1).
        uses.append(request ? request->userInfo().value(QStringLiteral("use")).toInt() : -1);
        types.append(request ? request->userInfo().value(QStringLiteral("type")).toString() : QString());
        // Arriving without an error is not enough: the bytes must also decode as a picture, so an
        // error page delivered in place of one counts as false.
        ok.append(!error && !QImage::fromData(result).isNull());
    }
    QList<int> uses;
    QStringList types;
    QList<bool> ok;
};

// The count covers what the forum's log holds at that moment, so a test clears the log before the
// step it wants to measure.
int photoRequests(const QString &name)
{
    return int(TestEnvironment::forum().requestsTo(QStringLiteral("photo.molan.test"), QStringLiteral("/gallery/") + name).size());
}

} // namespace

// Each test that needs the page opens the gallery afresh through openGallery and works on the
// reader behind m_driver; cleanup then takes the reader and the shared ad center down. What a test
// changes in other shared objects, such as the download delegate, it has to put back itself.
class TestReaderPictures : public QObject {
    Q_OBJECT
    std::unique_ptr<ReaderTestDriver> m_driver;
    // The gallery's full address, set by openGallery. It is the expected Referer of the downloads
    // as well as the address that mail and sharing carry.
    QString m_page;

    // The gallery thread, rendered, with its pictures in (all but the one that never comes).
    bool openGallery()
    {
        m_driver = std::make_unique<ReaderTestDriver>();
        m_page = ReaderTestDriver::forumUrl(GalleryPath);
        m_driver->reader()->opensPhotoBrowser = true;
        m_driver->open(m_page);
        if (!m_driver->waitRendered(m_page))
            return false;
        // A rendered page may still be waiting for its pictures, so the list is polled until it
        // has exactly as many entries as ListNames. One picture too many fails just as one too few
        // does: after 20 s this returns false and the caller's QVERIFY stops the test.
        return QTest::qWaitFor([this] { return m_driver->reader()->generatePothos().size() == ListNames.size(); }, 20000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        TestEnvironment::forum();
        DesktopFakes::installRecordingMailProgram();
    }
    // Runs after every test and every data row, also when a check has failed and returned early.
    // The answerer goes first, then the reader, and the ad center last, so that the ids webAds
    // sets on it are not carried into the next gallery and no reader is left when it is released.
    void cleanup()
    {
        DialogTestHook::setAnswerer(nullptr);
        m_driver.reset();
        AdCenter::releaseCenter();
    }

    void pictureList()
    {
        QVERIFY(openGallery());
        const QList<std::shared_ptr<MWPhoto>> photos = m_driver->reader()->generatePothos();
        QStringList addresses;
        for (const auto &photo : photos) {
            addresses << photo->getPhotoURL();
            QCOMPARE(photo->referURL(), m_page);
        }
        // The lists are compared whole, so the order of the pictures counts as well as which ones
        // are in.
        QStringList expected;
        for (const QString &name : ListNames)
            expected << Gallery + name;
        // The duplicate once, the data: picture, smilies and the small picture out, the comma
        // address whole.
        QCOMPARE(addresses, expected);
    }

    // A picture tap opens the browser 0.3 s later at that picture, which alone is fetched.
    void pictureTapOpensBrowser()
    {
        QVERIFY(openGallery());
        ThreadReaderUnderTest *reader = m_driver->reader();
        // Cleared once the gallery is in, so that the page's own loading of these pictures does
        // not enter the counts below.
        TestEnvironment::forum().clearLog();
        QElapsedTimer clock;
        // Started before the script runs, so the measured time can only be longer than the delay.
        // A slow machine therefore cannot fail the lower bound checked below.
        clock.start();
        // Finds the first image whose address contains g08.png and hands it to the page's own
        // showImage, as a tap would. The 'ok' comes back only if the picture was found and the
        // call threw nothing.
        QCOMPARE(m_driver->text(QStringLiteral("(function(){var m=[].filter.call(document.images,function(i){return i.src.indexOf('g08.png')>0;})[0];"
                                               "showImage(m);return 'ok';})()")),
                 QStringLiteral("ok"));
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<MWPhotoBrowser *>(reader->presentedViewController()), 20000);
        QVERIFY2(clock.elapsed() >= ThreadViewController::PictureDelayMs, qPrintable(QString::number(clock.elapsed())));
        auto *browser = qobject_cast<MWPhotoBrowser *>(reader->presentedViewController());
        QCOMPARE(browser->countOfPhotos(), 10);
        // The index counts from 0 and the title from 1, so index 7 is shown as 8 of 10.
        QCOMPARE(browser->currentPageIndex(), 7);
        QTRY_COMPARE_WITH_TIMEOUT(browser->navTitle()->text(), QStringLiteral("8 / 10"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(browser->photos().at(7)->isImageAvailable(), 20000);
        // Every picture the browser asks for has come (or failed): once its steps have run and no
        // load is under way or out, each one asked for is in the forum's log.
        QVERIFY(PhotoLoads::settled(browser));
        // Exactly one request for g08.png and none for the other nine: the browser must not fetch
        // the neighbours ahead. This can be judged only after the loads have settled, as a late
        // request would otherwise be missed.
        for (int i = 0; i < ListNames.size(); ++i)
            QCOMPARE(photoRequests(ListNames.at(i)), i == 7 ? 1 : 0);
        QCOMPARE(TestEnvironment::forum().requestsTo(QStringLiteral("photo.molan.test")).first().header("Referer"), m_page.toUtf8());
        QVERIFY(m_driver->window()->grab().save(QStringLiteral("/tmp/molan-reader-photo-browser.png")));
        reader->dismissViewControllerAnimated(false);
        // The first browser has to be gone before the next one is asked for, or the wait below
        // would be met by the old one.
        QTRY_VERIFY(!reader->presentedViewController());

        // A picture the list leaves out opens first, before the list.
        reader->presentPhotoBrowserWithCurrentImage(Gallery + QStringLiteral("small.png"));
        QTRY_VERIFY(qobject_cast<MWPhotoBrowser *>(reader->presentedViewController()));
        browser = qobject_cast<MWPhotoBrowser *>(reader->presentedViewController());
        // The ten of the list and small.png in front of them make 11, so small.png is at index 0
        // and g01.jpg moves from 0 to 1.
        QCOMPARE(browser->countOfPhotos(), 11);
        QCOMPARE(browser->currentPageIndex(), 0);
        QCOMPARE(browser->photos().first()->getPhotoURL(), Gallery + QStringLiteral("small.png"));
        QCOMPARE(browser->photos().at(1)->getPhotoURL(), Gallery + QStringLiteral("g01.jpg"));
        reader->dismissViewControllerAnimated(false);
        QTRY_VERIFY(!reader->presentedViewController());
    }

    // The number is used twice: as the index of the button pressed and as the "use" value expected
    // back with the download's request.
    void pictureSheet_data()
    {
        QTest::addColumn<int>("button");
        QTest::newRow("save") << 0;
        QTest::newRow("mail") << 1;
    }
    void pictureSheet()
    {
        QFETCH(int, button);
        QVERIFY(openGallery());
        RecordingDownloads downloads;
        // The center is shared while downloads lives on this function's stack, so the earlier
        // delegate is kept in order to be put back.
        DownloadImageDelegate *previous = DownloadImage::defaultCenter()->mDelegate();
        DownloadImage::defaultCenter()->setMDelegate(&downloads);
        TestEnvironment::forum().clearLog();
        // The sheet's handler is called directly, without a press on the page, so the address that
        // a press would have left has to be set first.
        m_driver->reader()->setSaveImageURL(Gallery + QStringLiteral("g03.png"));
        m_driver->reader()->pictureSheetClickedButtonAtIndex(button);
        QTRY_COMPARE_WITH_TIMEOUT(downloads.uses.size(), 1, 10000);
        // Put back ahead of the comparisons, since each of them leaves the function when it fails.
        DownloadImage::defaultCenter()->setMDelegate(previous);
        QCOMPARE(downloads.uses.first(), button);
        QCOMPARE(downloads.types.first(), QStringLiteral("image"));
        QVERIFY(downloads.ok.first());
        const auto requests = TestEnvironment::forum().requestsTo(QStringLiteral("photo.molan.test"), QStringLiteral("/gallery/g03.png"));
        // One press makes one request, and it names the thread page as its Referer just as the
        // browser's does.
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().header("Referer"), m_page.toUtf8());
    }

    void mailAndShare()
    {
        QVERIFY(openGallery());
        ThreadViewController *reader = m_driver->reader();
        const QString title = reader->mBBSItem()->title();
        // With an empty title the comparisons of the mail body and the shared text would still
        // hold while showing nothing about the title.
        QVERIFY(!title.isEmpty());

        // Mail: the subject and the body with its signature go to the mail program.
        DesktopFakes::setSchemeHandlers({QStringLiteral("mailto")});
        // Takes the mailto address in place of a real mail program. It lives to the end of the
        // test, so its count can show later that the second attempt opened nothing.
        UrlOpenCatcher catcher({QStringLiteral("mailto")});
        QStringList statusMessages;
        QObject observer;
        NotificationCenter::defaultCenter().addObserver(&observer, QStringLiteral("APP_STATUES_BAR_MESSAGENOTIFICATION"),
                                                        [&statusMessages](const Notification &n) { statusMessages << n.object.toString(); });
        reader->gotoForwardEmail(title, m_page, false);
        QTRY_COMPARE(catcher.opened.size(), 1);
        // The hand-over to the mail program is the mail sent.
        QTRY_COMPARE(statusMessages, QStringList{QStringLiteral("发送完成!")});
        // The parts are compared fully decoded, so the line breaks, percent-encoded in the
        // address, are compared as \r\n and the Chinese text as plain characters.
        const QUrlQuery query(catcher.opened.first());
        QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), QStringLiteral("好贴推荐"));
        QCOMPARE(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
                 title + QStringLiteral("\r\n") + m_page + QStringLiteral("\r\n\r\n      [发自iPad客户端-青梧书坊]"));

        // Without a mail program the reader says so.
        DesktopFakes::setSchemeHandlers({});
        DialogTestHook::clearShownDialogs();
        // Answers with index 0, the dialog's single button, so the message does not stay open.
        DialogTestHook::setAnswerer([](const DialogRecord &) -> std::optional<int> { return 0; });
        reader->gotoForwardEmail(title, m_page, false);
        QTRY_COMPARE(DialogTestHook::shownDialogs().size(), 1);
        QCOMPARE(DialogTestHook::shownDialogs().first().message, QStringLiteral("你不能发送邮件,请检查你的配置"));
        QCOMPARE(DialogTestHook::shownDialogs().first().buttonTitles, QStringList{QStringLiteral("确认")});
        // Still the one address from the first mail: without a handler for mailto nothing was
        // handed over.
        QCOMPARE(catcher.opened.size(), 1);

        // Sharing the thread offers its title and address.
        DialogTestHook::clearShownDialogs();
        // No answer leaves the share dialog open, so the test presses its cancel button itself at
        // the end.
        DialogTestHook::setAnswerer([](const DialogRecord &) -> std::optional<int> { return std::nullopt; });
        reader->postThreadToWeibo();
        QTRY_COMPARE(DialogTestHook::shownDialogs().size(), 1);
        // Title and address are joined by a plain \n here, unlike the \r\n of the mail body.
        QCOMPARE(BBSShareCenter::shared()->lastShared().content, title + QStringLiteral("\n") + m_page);
        QCOMPARE(reader->mThreadShareItem()->mContent(), title + QStringLiteral("\n") + m_page);
        DialogTestHook::pressButton(DialogTestHook::shownDialogs().first().cancelButtonIndex);
    }

    void webAds_data()
    {
        QTest::addColumn<QString>("placement");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("picture");
        // The title holds an apostrophe and a bracket that would end a quoted script argument,
        // then a statement setting window.adRan. If the words were pasted into a script or into
        // markup unescaped, the variable would exist or the b tag would vanish from the text.
        QTest::newRow("apostrophe and markup") << "reader-quote" << QStringLiteral("It's <b>湖光</b>'); window.adRan=1;//")
                                               << (Gallery + QStringLiteral("g02.png"));
        QTest::newRow("no picture") << "reader-nopic" << QStringLiteral("没有图片的推广") << QString();
        // The expected picture is empty because an address with the javascript: scheme is to be
        // dropped, leaving an ad with words alone.
        QTest::newRow("javascript: picture") << "reader-jspic" << QStringLiteral("脚本图片") << QString();
    }
    void webAds()
    {
        QFETCH(QString, placement);
        QFETCH(QString, title);
        QFETCH(QString, picture);
        // Both ids are set before the gallery opens, so that they are there when the reader asks
        // for its ad.
        AdCenter::defaultCenter()->setGdtAppId(QStringLiteral("reader-app"));
        AdCenter::defaultCenter()->setGdtWebAdsId(placement);
        QVERIFY(openGallery());
        ThreadViewController *reader = m_driver->reader();
        QVERIFY(reader->nativeGDTAds());
        // The first notice fills the slot after the owner's post at once.
        QTRY_VERIFY_WITH_TIMEOUT(!m_driver->text(QStringLiteral("document.getElementById('nativead_gdt').innerHTML")).isEmpty(), 10000);
        // textContent gives the words as displayed, so equality with the raw title shows that its
        // tags were escaped and not taken as markup.
        QCOMPARE(m_driver->text(QStringLiteral("document.querySelector('#nativead_gdt .nadt').textContent")), title);
        QCOMPARE(m_driver->text(QStringLiteral("String(document.querySelectorAll('#nativead_gdt img').length)")),
                 picture.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"));
        if (!picture.isEmpty())
            QCOMPARE(m_driver->text(QStringLiteral("document.querySelector('#nativead_gdt img').getAttribute('src')")), picture);
        QVERIFY(!reader->nativeAdsHtml_gdt().contains(QStringLiteral("javascript:")));
        // The comparison works both ways: an ad with a picture must have an img tag and one
        // without must have none.
        QVERIFY(reader->nativeAdsHtml_gdt().contains(QStringLiteral("<img")) == !picture.isEmpty());
        // The slot holds nothing that could run later (no script, frame, handler or script
        // address), and whatever its filling could run has run (the slot shows that script's
        // work): once the ad's pictures have loaded (or failed), the ad's words have run nothing.
        QCOMPARE(m_driver->text(InertMarkup::check(QStringLiteral("#nativead_gdt"))), QStringLiteral("true"));
        // For the rows without a picture the list is empty, and every() on an empty list is true,
        // so the wait ends at once.
        QTRY_COMPARE_WITH_TIMEOUT(m_driver->text(QStringLiteral("String(Array.prototype.every.call("
                                                                "document.querySelectorAll('#nativead_gdt img'), function (i) { return i.complete; }))")),
                                  QStringLiteral("true"), 10000);
        // A variable that was never set reads as undefined, which String() turns into a word that
        // can be compared.
        QCOMPARE(m_driver->text(QStringLiteral("String(window.adRan)")), QStringLiteral("undefined"));
        if (placement == QLatin1String("reader-quote")) {
            m_driver->text(QStringLiteral("document.getElementById('nativead_gdt').scrollIntoView(); 'ok'"));
            // Gives the scrolled page time to be painted; only the saved picture depends on it.
            QTest::qWait(300);
            QVERIFY(m_driver->window()->grab().save(QStringLiteral("/tmp/molan-reader-web-ad.png")));
        }

        // A click reaches the ad's own click report.
        UrlOpenCatcher landing({QStringLiteral("http"), QStringLiteral("https")});
        TestEnvironment::forum().clearLog();
        m_driver->text(QStringLiteral("document.querySelector('#nativead_gdt a').click(); 'ok'"));
        QTRY_VERIFY_WITH_TIMEOUT(!TestEnvironment::forum().requestsTo(QStringLiteral("ads.velmora.test"), QStringLiteral("/track/click")).isEmpty(), 5000);
        // The report names the placement, which ties the click to the ad of this data row.
        QCOMPARE(TestEnvironment::forum().requestsTo(QStringLiteral("ads.velmora.test"), QStringLiteral("/track/click")).first().queryValue(QStringLiteral("ad")),
                 placement);

        // Leaving the reader clears the ads.
        reader->close();
        QVERIFY(!reader->nativeGDTAds());
        QVERIFY(reader->nativeAdsHtml_gdt().isEmpty());
    }

    void adHtml_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<bool>("kept");
        QTest::newRow("http") << "http://a.test/p.png" << true;
        // The scheme is matched without regard to case, so HTTPS is kept as https is.
        QTest::newRow("https, upper case") << "HTTPS://a.test/p.png" << true;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        // Leading blanks and mixed case must not hide the scheme.
        QTest::newRow("javascript behind blanks") << "  JavaScript:alert(1)" << false;
        QTest::newRow("data") << "data:image/png;base64,AAAA" << false;
        QTest::newRow("none") << "" << false;
    }
    void adHtml()
    {
        QFETCH(QString, picture);
        QFETCH(bool, kept);
        // Called without a reader or page, so only the building of the HTML is tested. Quotation
        // mark, angle brackets and ampersand become entities while the apostrophe stays as it is;
        // the first row of webAds covers an apostrophe on its way into the page.
        const QString html = ThreadViewController::gdtAdHtml(QStringLiteral("a\"b<c>'"), QStringLiteral("&"), picture);
        QVERIFY(html.contains(QStringLiteral("a&quot;b&lt;c&gt;'")));
        QVERIFY(html.contains(QStringLiteral("<div class=\"nads\">&amp;</div>")));
        QCOMPARE(html.contains(QStringLiteral("<img")), kept);
    }
};

MOLAN_TEST_MAIN(TestReaderPictures)
#include "tst_reader_pictures.moc"
