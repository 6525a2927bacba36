// An ad in a thread page is one link around a box, but only the ad's own content opens the
// advertiser: a click with the mouse on the blank parts of the box (right of a short title, in
// its padding) opens nothing, a click on the title, the description or the picture does. Both
// networks' boxes, in the ad slot after the owner's post of a one-post page (it lies in view).
#include "MolanTest.h"

#include "forum/Model/Favories.h"
#include "forum/Model/History.h"
#include "ReaderTestDriver.h"
#include "SampleForum.h"
#include "SampleThreadPage.h"
#include "screens/reader/ThreadViewController.h"
#include "screens/reader/VLWebView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

SampleThreadPage shortThread()
{
    SampleThreadPage page;
    page.board = QStringLiteral("reader");
    page.threadId = 7300011;
    page.title = QStringLiteral("一帖一广告");
    page.owner = {QStringLiteral("楼主"), QStringLiteral("7311"), QStringLiteral("2026-12-02 08:00:00"),
                  QStringLiteral("很短的一楼。")};
    page.clickCount = 3;
    return page;
}

QString jsonString(const QString &text)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

// The navigations the page asked for to the ad's click address (its host names the network).
int clicksTo(const QStringList &navigations, const QString &host)
{
    return int(std::count_if(navigations.cbegin(), navigations.cend(),
                             [&](const QString &url) { return QUrl(url).host() == host; }));
}

} // namespace

class TestReaderAdClicks : public QObject {
    Q_OBJECT
    std::unique_ptr<ReaderTestDriver> m_driver;
    QString m_url;

    // Where the ad's own content lies, in the view: a picture's box, the extent of a text (not
    // the box it stands in); and the ad's whole box.
    static constexpr const char *ContentBoxes = R"JS(
        window.adContent = function (selector) {
            var rect = function (e) {
                if (e.tagName === 'IMG' || e.className === 'nad') return e.getBoundingClientRect();
                var range = document.createRange();
                range.selectNodeContents(e);
                return range.getBoundingClientRect();
            };
            return JSON.stringify(Array.prototype.map.call(document.querySelectorAll(selector), function (e) {
                var r = rect(e);
                return [r.left, r.top, r.width, r.height];
            }));
        };
        true)JS";

    QList<QRect> contentOf(const QString &selector)
    {
        QList<QRect> rects;
        const QJsonArray all = QJsonDocument::fromJson(m_driver->text(QStringLiteral("adContent(%1)").arg(jsonString(selector))).toUtf8()).array();
        for (const QJsonValue &value : all) {
            const QJsonArray r = value.toArray();
            rects << QRectF(r.at(0).toDouble(), r.at(1).toDouble(), r.at(2).toDouble(), r.at(3).toDouble()).toAlignedRect();
        }
        return rects;
    }

private Q_SLOTS:
    void initTestCase()
    {
        const SampleThreadPage page = shortThread();
        TestEnvironment::forum().addRoute(QStringLiteral("bbs.molan.test"), page.path(),
                                          [html = page.html()](const SampleRequest &) { return SampleResponse::gbkHtml(html); });
        Favories::defaultFavories()->clear();
        History::defaultHistory()->clear();
        m_url = ReaderTestDriver::forumUrl(page.path());
        m_driver = std::make_unique<ReaderTestDriver>();
        m_driver->open(m_url);
        QVERIFY(m_driver->waitRendered(m_url));
    }
    void cleanupTestCase() { m_driver.reset(); }

    void onlyTheAdsContentOpensIt_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("content");
        const QString picture = QStringLiteral("http://photo.molan.test/gallery/small.png");
        QTest::newRow("second network, title") << ThreadViewController::gdtAdHtml(QStringLiteral("短标题"), QStringLiteral("一句说明"), QString())
                                               << QStringLiteral("clickads_gdt") << QStringLiteral(".nadt");
        QTest::newRow("second network, picture") << ThreadViewController::gdtAdHtml(QStringLiteral("短标题"), QStringLiteral("一句说明"), picture)
                                                 << QStringLiteral("clickads_gdt") << QStringLiteral("img");
        QTest::newRow("first network, description") << ThreadViewController::inmobiAdHtml(QStringLiteral("另一个"), QStringLiteral("说明"))
                                                    << QStringLiteral("clickads") << QStringLiteral(".nads");
    }
    void onlyTheAdsContentOpensIt()
    {
        const QString slot = QStringLiteral("nativead_gdt");
        QFETCH(QString, html);
        QFETCH(QString, target);
        QFETCH(QString, content);
        ThreadReaderUnderTest *reader = m_driver->reader();
        VLWebView *view = reader->webView();
        QVERIFY(m_driver->eval(QStringLiteral("(function(){var s=document.getElementById('%1');if(!s)return false;"
                                              "s.innerHTML=%2;window.scrollTo(0,0);return true;})()")
                                   .arg(slot, jsonString(html)))
                    .toBool());
        // A picture takes its size once it has come.
        if (content == QLatin1String("img"))
            QTRY_VERIFY_WITH_TIMEOUT(m_driver->eval(QStringLiteral("document.querySelector('#%1 img').complete").arg(slot)).toBool(), 10000);
        QVERIFY(m_driver->eval(QString::fromLatin1(ContentBoxes)).toBool());
        const QString inSlot = QStringLiteral("#nativead_gdt ");
        const QList<QRect> boxes = contentOf(inSlot + QStringLiteral(".nad"));
        const QList<QRect> title = contentOf(inSlot + QStringLiteral(".nadt"));
        const QList<QRect> parts = contentOf(inSlot + QStringLiteral(".nad > *"));
        const QList<QRect> own = contentOf(inSlot + content);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(own.size(), 1);
        QVERIFY(!title.isEmpty() && parts.size() >= 3);
        const QRect box = view->rect().intersected(QRect(boxes.first().topLeft(), boxes.first().size()));
        QVERIFY2(box == boxes.first(), "the ad's box lies in view");

        const auto clicks = [&] { return clicksTo(reader->allowedNavigations + reader->refusedNavigations, target); };
        const int before = clicks();
        const QList<QPoint> blanks{
            QPoint(box.right() - 40, title.first().center().y()),  // right of the short title
            QPoint(box.center().x(), box.bottom() - 3),             // the box's padding under its texts
            QPoint(box.left() + 2, box.center().y()),               // its left padding
        };
        for (const QPoint &blank : blanks) {
            for (const QRect &part : parts)
                QVERIFY2(!part.contains(blank), "the blank point lies beside the ad's content");
            QTest::mouseClick(view->inputWidget(), Qt::LeftButton, Qt::NoModifier, blank);
        }
        // The content opens it; had a blank click opened it as well, its navigation came first.
        QTest::mouseClick(view->inputWidget(), Qt::LeftButton, Qt::NoModifier, own.first().center());
        QTRY_VERIFY_WITH_TIMEOUT(clicks() > before, 10000);
        QCOMPARE(clicks(), before + 1);
    }
};

MOLAN_TEST_MAIN(TestReaderAdClicks)
#include "tst_reader_ad_clicks.moc"
