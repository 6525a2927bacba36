// Whether every text of a rendered thread page reads against what lies under it: the colours the
// web engine computed for each text and for the backgrounds beneath it, by day on each reading
// background and at night, measured as WCAG contrast ratios (4.5:1 for body text). The ads the
// reader puts in a page carry a source tag "推广" that reads as well, in a readable size. On the
// bar below the page, a button that cannot act (the paging buttons of a one-page thread) stands
// out from the bar less than every button that can, by day and at night.
#include "MolanTest.h"

#include "ContrastRatio.h"
#include "InkContrast.h"
#include "forum/Model/Favories.h"
#include "forum/Model/History.h"
#include "ReaderTestDriver.h"
#include "SampleForum.h"
#include "SampleThreadPage.h"
#include "services/Settings.h"
#include "screens/reader/ThreadViewController.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr double kBodyTextFloor = 4.5;

// The page's script helpers: an element's text colour and the background colours from it up to
// the first opaque one (what a person sees behind the text).
const char *const ProbeScript = R"JS(
window.contrastProbe = {
  backgrounds: function (e) {
    var out = [];
    for (; e; e = e.parentElement) {
      var c = getComputedStyle(e).backgroundColor;
      out.push(c);
      if (c.indexOf('rgb(') === 0) break;
    }
    return out;
  },
  of: function (e, text) {
    return {where: e.tagName.toLowerCase() + (e.className ? '.' + e.className : ''),
            text: text.slice(0, 24), color: getComputedStyle(e).color, backgrounds: this.backgrounds(e)};
  },
  first: function (selector) {
    var e = document.querySelector(selector);
    return e ? JSON.stringify(this.of(e, e.textContent.trim())) : '';
  },
  everyText: function () {
    var walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT), n, out = [], seen = {};
    while ((n = walker.nextNode())) {
      var text = n.nodeValue.trim(), e = n.parentElement;
      if (!text || !e.getClientRects().length || getComputedStyle(e).visibility !== 'visible') continue;
      var probe = this.of(e, text), key = probe.color + '|' + probe.backgrounds.join('/');
      if (seen[key]) continue;
      seen[key] = true;
      out.push(probe);
    }
    return JSON.stringify(out);
  }
};
true
)JS";

struct Measured {
    QString where;
    QString text;
    double ratio = 0;
};

// The ratio of one probe answer: the text over its backgrounds, composited from the opaque one up.
Measured measure(const QJsonObject &probe)
{
    const QJsonArray layers = probe.value(QStringLiteral("backgrounds")).toArray();
    QColor below = Qt::white;  // the web view's own page colour when nothing is opaque
    for (int i = int(layers.size()) - 1; i >= 0; --i) {
        const QColor layer = ContrastRatio::fromCss(layers.at(i).toString());
        if (layer.isValid())
            below = ContrastRatio::composite(layer, below);
    }
    const QColor text = ContrastRatio::composite(ContrastRatio::fromCss(probe.value(QStringLiteral("color")).toString()), below);
    return {probe.value(QStringLiteral("where")).toString(), probe.value(QStringLiteral("text")).toString(),
            ContrastRatio::between(text, below)};
}

// One page with every kind of text the reader writes: the owner's posts, other posters, a link,
// a quote and the forum's emphasis classes in post bodies.
SampleThreadPage legibilityPage()
{
    SampleThreadPage page;
    page.board = QStringLiteral("reader");
    page.threadId = 7300001;
    page.title = QStringLiteral("夜里也要看得清的帖子");
    page.owner = {QStringLiteral("灯下读书人"), QStringLiteral("7301"), QStringLiteral("2026-12-01 21:05:00"),
                  QStringLiteral("正文一段，<a href=\"http://bbs.molan.test/post-travel-4512378-1.shtml\">一个帖子链接</a>。")};
    page.replies = {
        {QStringLiteral("过路人"), QStringLiteral("7302"), QStringLiteral("2026-12-01 21:10:00"),
         QStringLiteral("<div class=\"quote\"><div class=\"quote-head\">@灯下读书人 2026-12-01 21:05:00</div>"
                        "<div class=\"quote-text\">正文一段</div></div>回复里的引用。")},
        {QStringLiteral("灯下读书人"), QStringLiteral("7301"), QStringLiteral("2026-12-01 21:20:00"),
         QStringLiteral("<span class=\"title\">大标题</span><span class=\"thr\">绿字</span><span class=\"imp\">要紧</span>")},
    };
    page.clickCount = 120;
    page.replyCount = 2;
    return page;
}

} // namespace

class TestReaderContrast : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        const SampleThreadPage page = legibilityPage();
        m_path = page.path();
        TestEnvironment::forum().addRoute(QStringLiteral("bbs.molan.test"), m_path,
                                          [html = page.html()](const SampleRequest &) { return SampleResponse::gbkHtml(html); });
        Favories::defaultFavories()->clear();
        History::defaultHistory()->clear();
        m_driver = std::make_unique<ReaderTestDriver>();
        m_driver->open(ReaderTestDriver::forumUrl(m_path));
        QVERIFY(m_driver->waitRendered(ReaderTestDriver::forumUrl(m_path)));
        QVERIFY(m_driver->eval(QString::fromLatin1(ProbeScript)).toBool());
    }

    void cleanupTestCase()
    {
        m_driver.reset();
        Settings::defaultSetting()->setNight(false);
        Settings::defaultSetting()->setThreadBKOption(0);
    }

    // Named texts, each measured by day on the plain background and at night.
    void namedTexts_data()
    {
        QTest::addColumn<bool>("night");
        QTest::addColumn<QString>("selector");
        const QList<QPair<const char *, const char *>> texts{
            {"post text", "#postwrap div.postcontent"},
            {"link in a post", "#postwrap div.postcontent a"},
            {"quote", "#postwrap .user-content-quote-text"},
            {"quote head", "#postwrap .user-content-quote-head"},
            {"owner's name", "#postwrap span.louzhu"},
            {"poster's name", "#postwrap span.author"},
            {"post time", "#postwrap span.posttime"},
            {"reply link", "#postwrap a.reply"},
            {"forum title class", "#postwrap .user-content-title"},
            {"forum green class", "#postwrap .user-content-thr"},
            {"forum important class", "#postwrap .user-content-imp"},
            {"thread title", "#titlewrap div.header"},
            {"header counts", "#titlewrap span.tb"},
            {"header pages", "#titlewrap span.tp"},
            {"footer link", "#footerwrap a"},
            {"footer button", "#footerwrap .longbtn"},
        };
        for (bool night : {false, true}) {
            for (const auto &text : texts)
                QTest::addRow("%s, %s", night ? "night" : "day", text.first) << night << QString::fromLatin1(text.second);
        }
    }

    void namedTexts()
    {
        QFETCH(bool, night);
        QFETCH(QString, selector);
        applyTheme(night, 0);
        const QString answer = m_driver->text(QStringLiteral("contrastProbe.first('%1')").arg(selector));
        QVERIFY2(!answer.isEmpty(), qPrintable(selector + QStringLiteral(" is not on the page")));
        const Measured m = measure(QJsonDocument::fromJson(answer.toUtf8()).object());
        qInfo("%s %s \"%s\": %.2f:1", night ? "night" : "day", qPrintable(m.where), qPrintable(m.text), m.ratio);
        QVERIFY2(m.ratio >= kBodyTextFloor, qPrintable(QStringLiteral("%1: %2:1").arg(selector).arg(m.ratio, 0, 'f', 2)));
    }

    // Every visible text of the page (the footer's page numbers, the separators and the rest),
    // on every reading background by day and at night.
    void everyText_data()
    {
        QTest::addColumn<bool>("night");
        QTest::addColumn<int>("background");
        for (int option = 0; option < 4; ++option)
            QTest::addRow("day, background %d", option) << false << option;
        QTest::newRow("night") << true << 0;
    }

    void everyText()
    {
        QFETCH(bool, night);
        QFETCH(int, background);
        applyTheme(night, background);
        const QJsonArray probes = QJsonDocument::fromJson(m_driver->text(QStringLiteral("contrastProbe.everyText()")).toUtf8()).array();
        QVERIFY(probes.size() > 10);
        QStringList unreadable;
        for (const QJsonValue &probe : probes) {
            const Measured m = measure(probe.toObject());
            if (m.ratio < kBodyTextFloor)
                unreadable << QStringLiteral("%1 \"%2\" %3:1").arg(m.where, m.text).arg(m.ratio, 0, 'f', 2);
        }
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QStringLiteral("; "))));
    }

    // The source tag of both kinds of in-page ad, on each reading background and at night.
    void adTags_data()
    {
        QTest::addColumn<bool>("night");
        QTest::addColumn<int>("background");
        for (int option = 0; option < 4; ++option)
            QTest::addRow("day, background %d", option) << false << option;
        QTest::newRow("night") << true << 0;
    }
    void adTags()
    {
        QFETCH(bool, night);
        QFETCH(int, background);
        const QString ads = ThreadViewController::gdtAdHtml(QStringLiteral("广告标题"), QStringLiteral("广告说明"), QString())
                            + ThreadViewController::inmobiAdHtml(QStringLiteral("另一个广告"), QStringLiteral("说明"));
        QVERIFY(m_driver->eval(QStringLiteral("(function(){if(!document.getElementById('adprobe')){var d=document.createElement('div');"
                                              "d.id='adprobe';d.innerHTML=%1;document.body.appendChild(d);}return true;})()")
                                   .arg(QString::fromUtf8(QJsonDocument(QJsonArray{ads}).toJson(QJsonDocument::Compact)).mid(1).chopped(1)))
                    .toBool());
        applyTheme(night, background);
        for (const QString &selector : {QStringLiteral("#adprobe .ads_gdt"), QStringLiteral("#adprobe .ads")}) {
            const QString answer = m_driver->text(QStringLiteral("contrastProbe.first('%1')").arg(selector));
            QVERIFY2(!answer.isEmpty(), qPrintable(selector));
            const Measured m = measure(QJsonDocument::fromJson(answer.toUtf8()).object());
            const double size = m_driver->eval(QStringLiteral("parseFloat(getComputedStyle(document.querySelector('%1')).fontSize)").arg(selector)).toDouble();
            qInfo("%s %s \"%s\": %.2f:1, %.0f px", night ? "night" : "day", qPrintable(m.where), qPrintable(m.text), m.ratio, size);
            QCOMPARE(m.text, QStringLiteral("推广"));
            QVERIFY2(m.ratio >= kBodyTextFloor, qPrintable(QStringLiteral("%1: %2:1").arg(selector).arg(m.ratio, 0, 'f', 2)));
            QVERIFY2(size >= 12, qPrintable(QStringLiteral("%1: %2 px").arg(selector).arg(size)));
        }
    }

    void disabledBarButtonsLookDisabled_data()
    {
        QTest::addColumn<bool>("night");
        QTest::newRow("day") << false;
        QTest::newRow("night") << true;
    }
    void disabledBarButtonsLookDisabled()
    {
        QFETCH(bool, night);
        applyTheme(night, 0);
        ThreadViewController *reader = m_driver->reader();
        const QString suffix = night ? QStringLiteral("_nt.png") : QStringLiteral(".png");
        QTRY_COMPARE(reader->nextPageBtn()->property("image").toString(), QStringLiteral("page_btn_next") + suffix);
        reader->showNav(false);
        const QList<QAbstractButton *> enabled{reader->exitPageBtn(), reader->shareBtn()};
        const QList<QAbstractButton *> disabled{reader->firstBtn(), reader->prevBtn(), reader->choosePageBtn(),
                                                reader->nextPageBtn(), reader->lastPageBtn()};
        for (QAbstractButton *button : enabled)
            QVERIFY2(button->isEnabled(), qPrintable(button->objectName()));
        for (QAbstractButton *button : disabled)
            QVERIFY2(!button->isEnabled(), qPrintable(button->objectName()));

        QWidget *bar = reader->whiteToolbar();
        const QImage picture = bar->grab().toImage();
        const auto ratio = [&](QAbstractButton *button) {
            const InkContrast ink = InkContrast::measure(picture, button->geometry());
            qInfo("%s %s: %.2f:1 (%s on %s)", night ? "night" : "day", qPrintable(button->objectName()), ink.ratio,
                  qPrintable(ink.ink.name()), qPrintable(ink.background.name()));
            return ink.ratio;
        };
        double dimmestEnabled = 21;
        for (QAbstractButton *button : enabled)
            dimmestEnabled = std::min(dimmestEnabled, ratio(button));
        for (QAbstractButton *button : disabled) {
            const double r = ratio(button);
            // Dimmer than any button that acts, by a margin an eye sees; still there to be seen.
            QVERIFY2(r < dimmestEnabled * 0.6, qPrintable(QStringLiteral("%1 %2:1 against %3:1").arg(button->objectName()).arg(r, 0, 'f', 2).arg(dimmestEnabled, 0, 'f', 2)));
            QVERIFY2(r > 1.1, qPrintable(QStringLiteral("%1 %2:1").arg(button->objectName()).arg(r, 0, 'f', 2)));
        }
    }

private:
    void applyTheme(bool night, int background)
    {
        Settings *settings = Settings::defaultSetting();
        settings->setNight(night);
        settings->setThreadBKOption(background);
        const QString model = settings->threadCssModel();
        QTRY_COMPARE_WITH_TIMEOUT(m_driver->text(QStringLiteral("document.body.className")), model, 10000);
    }

    std::unique_ptr<ReaderTestDriver> m_driver;
    QString m_path;
};

MOLAN_TEST_MAIN(TestReaderContrast)
#include "tst_reader_contrast.moc"
