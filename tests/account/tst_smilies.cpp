// The smiley catalogue, the download of its icons through the sample forum (faulty icons too), the
// page layout of one panel and the paged picker.
#include "MolanTest.h"
#include "AppNetwork.h"
#include "PendingSteps.h"

#include "platform/AppPaths.h"
#include "platform/PropertyList.h"
#include "platform/StoredFileWriter.h"
#include "SampleForum.h"
#include "Screenshot.h"
#include "platform/ScrollView.h"
#include "services/Settings.h"
#include "screens/account/Smile.h"
#include "screens/account/SmileLoadTarget.h"
#include "screens/account/SmilesPanel.h"
#include "screens/account/SmiliesManager.h"
#include "screens/account/SmiliesView.h"
#include "foundation/Common/NLPageControl.h"
#include "foundation/Common/Utility.h"

#include <QAbstractButton>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QWheelEvent>

namespace {

const QString kIcons = QStringLiteral("http://bbs.molan.test/images/smilies/");

QString smileDir() { return Utility::AppDocumentSmileDir(); }

void clearIcons()
{
    QDir(smileDir()).removeRecursively();
    smileDir();  // made again
}

// Puts the served icons of the shipped catalogue into the icon folder, as an earlier run would have.
void installShippedIcons()
{
    const QDir served(SampleForum::siteDir() + QStringLiteral("/bbs.molan.test/images/smilies"));
    for (const QString &name : served.entryList({QStringLiteral("*.png")}, QDir::Files))
        QFile::copy(served.filePath(name), QDir(smileDir()).filePath(name));
}

QVariantMap entry(const QString &name, const QString &url, const QString &text = QString())
{
    return {{QStringLiteral("name"), name}, {QStringLiteral("text"), text.isEmpty() ? name : text}, {QStringLiteral("url"), url}};
}

// A manager reading a catalogue of the test's own.
class FixtureManager : public SmiliesManager {
public:
    explicit FixtureManager(const QString &path) : m_path(path) {}
    QString appResourcePlistPath() const override { return m_path; }

private:
    QString m_path;
};

struct FinishRecorder : SmilesManagerDelegate {
    int finished = 0;
    int arrived = 0;
    void smilesDownloadFinish(SmiliesManager *) override { ++finished; }
    void smilesIconArrived(SmiliesManager *) override { ++arrived; }
};

struct LoadRecorder : QObject, SmileLoadTarget {
    QStringList loaded, failed;
    void photoDidFinishLoading(const std::shared_ptr<Smile> &smile) override { loaded << smile->name(); }
    void photoDidFailToLoad(const std::shared_ptr<Smile> &smile) override { failed << smile->name(); }
};

std::shared_ptr<Smile> smileOf(const QString &name, const QString &url)
{
    auto smile = std::make_shared<Smile>();
    smile->setName(name);
    smile->setUrl(url);
    return smile;
}

struct InputRecorder : SmiliesViewInputDelegate {
    QStringList texts;
    void SmiliesViewInputText(SmiliesView *, const QString &text) override { texts << text; }
};

int requestsFor(const QString &path) { return int(TestEnvironment::forum().requestsTo(QStringLiteral("bbs.molan.test"), path).size()); }

int smileyRequests()
{
    int count = 0;
    for (const SampleRequest &r : TestEnvironment::forum().requestLog())
        count += r.path.startsWith(QLatin1String("/images/smilies/")) ? 1 : 0;
    return count;
}

QList<QAbstractButton *> buttonsOf(QWidget *panel)
{
    QList<QAbstractButton *> buttons = panel->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly);
    std::sort(buttons.begin(), buttons.end(), [](auto *a, auto *b) { return SmilesPanel::tagOf(a) < SmilesPanel::tagOf(b); });
    return buttons;
}

} // namespace

class TestSmilies : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;

    QString writeCatalogue(const QVariantList &pages, const QString &name = QStringLiteral("catalogue.plist"))
    {
        const QString path = m_tmp.filePath(name);
        QFile::remove(path);
        if (!PropertyList::writeFile(path, QVariantMap{{QStringLiteral("sm_pages"), pages}}))
            qWarning() << "catalogue not written" << path;
        return path;
    }

private slots:
    void init()
    {
        Settings::defaultSetting()->setNight(false);
        // Icons the last case fetched are on the disk before the folder is cleared.
        QVERIFY(StoredFileWriter::shared().waitForWrites(60000));
        clearIcons();
        TestEnvironment::forum().clearLog();
    }

    void catalogue()
    {
        SmiliesManager shipped;
        const auto pages = shipped.getAllSmilePages();
        QCOMPARE(pages.size(), 3);
        for (const auto &page : pages) {
            QVERIFY(page.size() >= 18 && page.size() <= 22);
            for (const auto &smile : page) {
                QVERIFY(!smile->name().isEmpty() && !smile->text().isEmpty());
                QVERIFY(smile->url().startsWith(kIcons));
            }
        }
        QCOMPARE(pages.at(0).at(0)->idStr(), QStringLiteral("1"));
        QVERIFY(pages.at(1).at(0)->idStr().isNull());
        QCOMPARE(pages.at(0).at(0)->imagePath(), QDir(smileDir()).filePath(pages.at(0).at(0)->name()));

        QVERIFY(FixtureManager(m_tmp.filePath(QStringLiteral("none.plist"))).getAllSmilePages().isEmpty());
        const QString noPages = m_tmp.filePath(QStringLiteral("nopages.plist"));
        PropertyList::writeFile(noPages, QVariantMap{{QStringLiteral("pages"), QVariantList{}}});
        QVERIFY(FixtureManager(noPages).getAllSmilePages().isEmpty());
    }

    // Every icon present: ready without a single request, and the picker is laid out at once.
    void allPresent()
    {
        installShippedIcons();
        FinishRecorder recorder;
        SmiliesManager manager;
        manager.setDelegate(&recorder);
        QVERIFY(!manager.startDownloadIcons());  // counted now: all there
        QCOMPARE(recorder.finished, 1);
        QVERIFY(manager.isReady());
        QVERIFY(!manager.isDownLoading());
        QCOMPARE(manager.mTotalItem(), 60u);
        QVERIFY(manager.startDownloadIcons());

        std::unique_ptr<SmiliesView> picker(SmiliesView::loadFromNib());
        QVERIFY(picker);
        picker->resize(540, 216);
        QTRY_COMPARE(picker->visiblePages().size(), 1);
        SmilesPanel *first = *picker->visiblePages().begin();
        QCOMPARE(first->index(), 0);
        QCOMPARE(buttonsOf(first).size(), 20);
        QVERIFY(picker->pageController()->isVisibleTo(picker.get()));
        QCOMPARE(picker->pageController()->numberOfPages(), 3);
        QVERIFY(!picker->activeView()->isAnimating());
        QCOMPARE(smileyRequests(), 0);
    }

    // Nothing present: every icon comes through the queue, is written, and the count ends it.
    void downloadsAll()
    {
        FinishRecorder recorder;
        SmiliesManager manager;
        manager.setDelegate(&recorder);
        QVERIFY(!manager.startDownloadIcons());
        QVERIFY(manager.isDownLoading());
        QCOMPARE(recorder.finished, 0);
        QTRY_COMPARE_WITH_TIMEOUT(recorder.finished, 1, 20000);
        QCOMPARE(manager.mCurrentItem(), 60u);
        QCOMPARE(recorder.arrived, 60);
        QCOMPARE(smileyRequests(), 60);
        for (const SampleRequest &r : TestEnvironment::forum().requestLog())
            QVERIFY(!r.hasHeader("Referer"));  // absolute addresses, no referer of the manager's own
        QTRY_VERIFY(!manager.isDownLoading());
        // Written off the window's thread: on the disk once the writer is done.
        QVERIFY(StoredFileWriter::shared().waitForWrites(60000));
        QCOMPARE(QDir(smileDir()).entryList(QDir::Files).size(), 60);
        QVERIFY(!QImage(QDir(smileDir()).filePath(QStringLiteral("sm33.png"))).isNull());
    }

    // A stall is tried three times in all and then answers; a 404, a 500 page and a body that is
    // no picture are tried once and leave no file, so the next manager tries them again.
    void faultyIcons()
    {
        const QString faulty = kIcons + QStringLiteral("faulty/");
        const QString path = writeCatalogue(QVariantList{QVariant(QVariantList{
            entry(QStringLiteral("stall.png"), faulty + QStringLiteral("stall.png")),
            entry(QStringLiteral("missing.png"), faulty + QStringLiteral("missing.png")),
            entry(QStringLiteral("error.png"), faulty + QStringLiteral("error.png")),
            entry(QStringLiteral("notapicture.png"), faulty + QStringLiteral("notapicture.png")),
            entry(QStringLiteral("sm02.png"), kIcons + QStringLiteral("sm02.png")),
        })});
        FinishRecorder recorder;
        {
            FixtureManager manager(path);
            manager.setDelegate(&recorder);
            manager.setDownloadTimeoutSeconds(1);
            QVERIFY(!manager.startDownloadIcons());
            QCOMPARE(manager.mTotalItem(), 5u);
            QTRY_COMPARE_WITH_TIMEOUT(manager.mCurrentItem(), 2u, 15000);
            QCOMPARE(requestsFor(QStringLiteral("/images/smilies/faulty/stall.png")), 3);
            // Every icon's fetch has ended, with whatever its end set off.
            QVERIFY(AppNetwork::settle(&manager));
            QCOMPARE(requestsFor(QStringLiteral("/images/smilies/faulty/missing.png")), 1);
            QCOMPARE(requestsFor(QStringLiteral("/images/smilies/faulty/error.png")), 1);
            QCOMPARE(requestsFor(QStringLiteral("/images/smilies/faulty/notapicture.png")), 1);
            QCOMPARE(recorder.finished, 0);
            QVERIFY(!manager.isReady());
        }
        QVERIFY(StoredFileWriter::shared().waitForWrites(60000));
        QDir icons(smileDir());
        QVERIFY(icons.exists(QStringLiteral("stall.png")) && icons.exists(QStringLiteral("sm02.png")));
        for (const QString &name : {QStringLiteral("missing.png"), QStringLiteral("error.png"), QStringLiteral("notapicture.png")})
            QVERIFY2(!icons.exists(name), qPrintable(name));

        TestEnvironment::forum().clearLog();
        FixtureManager next(path);
        QVERIFY(!next.startDownloadIcons());
        QCOMPARE(next.mCurrentItem(), 2u);
        QTRY_COMPARE(smileyRequests(), 3);
        QCOMPARE(requestsFor(QStringLiteral("/images/smilies/faulty/stall.png")), 0);
        QCOMPARE(requestsFor(QStringLiteral("/images/smilies/sm02.png")), 0);
    }

    // One smiley's icon fetched on its own: written when it is a picture, never otherwise; in the
    // background the target hears how it went.
    void singleSmiley()
    {
        auto good = smileOf(QStringLiteral("sm03.png"), kIcons + QStringLiteral("sm03.png"));
        const QUrl local = good->getSmileImageLocalURL();
        QCOMPARE(local, QUrl::fromLocalFile(good->imagePath()));
        QVERIFY(!QImage(good->imagePath()).isNull());
        QCOMPARE(good->getSmileImage().size(), QSize(40, 40));
        QCOMPARE(requestsFor(QStringLiteral("/images/smilies/sm03.png")), 1);

        auto fake = smileOf(QStringLiteral("fake.png"), kIcons + QStringLiteral("faulty/notapicture.png"));
        QVERIFY(fake->getSmileImage().isNull());
        QVERIFY(!QFile::exists(fake->imagePath()));
        QVERIFY(smileOf(QString(), kIcons + QStringLiteral("sm03.png"))->getSmileImage().isNull());

        LoadRecorder target;
        auto later = smileOf(QStringLiteral("sm04.png"), kIcons + QStringLiteral("sm04.png"));
        auto missing = smileOf(QStringLiteral("missing.png"), kIcons + QStringLiteral("faulty/missing.png"));
        later->obtainSmileInBackgroundAndNotify(&target);
        QVERIFY(later->workingInBackground());
        later->obtainSmileInBackgroundAndNotify(&target);  // already under way: once only
        missing->obtainSmileInBackgroundAndNotify(&target);
        QTRY_COMPARE(target.loaded, QStringList{QStringLiteral("sm04.png")});
        QTRY_COMPARE(target.failed, QStringList{QStringLiteral("missing.png")});
        QTRY_VERIFY(!later->workingInBackground() && !missing->workingInBackground());
        QCOMPARE(requestsFor(QStringLiteral("/images/smilies/sm04.png")), 1);
        QVERIFY(QFile::exists(later->imagePath()));
    }

    void rowWrap_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<QSize>>("icons");
        QTest::addColumn<QList<QRect>>("frames");
        const QSize s40(40, 40);
        QTest::newRow("one row") << 200 << QList<QSize>{s40, s40, s40}
                                 << QList<QRect>{{10, 10, 40, 40}, {60, 10, 40, 40}, {110, 10, 40, 40}};
        // 110 + 40 + 10 reaches 160 exactly: the third icon starts a row.
        QTest::newRow("right edge plus gap reaches the width") << 160 << QList<QSize>{s40, s40, s40}
                                 << QList<QRect>{{10, 10, 40, 40}, {60, 10, 40, 40}, {10, 60, 40, 40}};
        QTest::newRow("one short of the width") << 161 << QList<QSize>{s40, s40, s40}
                                 << QList<QRect>{{10, 10, 40, 40}, {60, 10, 40, 40}, {110, 10, 40, 40}};
        // Too wide even alone: it still starts a row, so the page begins 10 points lower.
        QTest::newRow("wider than the page") << 100 << QList<QSize>{QSize(120, 30), s40}
                                 << QList<QRect>{{10, 20, 120, 30}, {10, 60, 40, 40}};
        // A finished row is centred on its middle; the last row is not.
        QTest::newRow("rows centred but the last") << 160 << QList<QSize>{QSize(40, 20), s40, QSize(40, 20), s40}
                                 << QList<QRect>{{10, 20, 40, 20}, {60, 10, 40, 40}, {10, 60, 40, 20}, {60, 60, 40, 40}};
    }
    void rowWrap()
    {
        QFETCH(int, width);
        QFETCH(QList<QSize>, icons);
        QFETCH(QList<QRect>, frames);
        QList<std::shared_ptr<Smile>> smiles;
        for (int i = 0; i < icons.size(); ++i) {
            auto smile = std::make_shared<Smile>();
            smile->setName(QStringLiteral("row%1.png").arg(i));
            QImage image(icons.at(i), QImage::Format_ARGB32);
            image.fill(Qt::yellow);
            QVERIFY(image.save(smile->imagePath()));
            smiles << smile;
        }
        // One more without any icon file (and an address nobody may fetch while laying out).
        auto absent = std::make_shared<Smile>();
        absent->setName(QStringLiteral("absent.png"));
        absent->setUrl(kIcons + QStringLiteral("absent.png"));
        smiles.insert(1, absent);

        SmilesPanel panel;
        panel.resize(width, 216);
        panel.setSmilesArray(smiles);
        QList<int> tapped;
        panel.layoutButtonWithAction([&tapped](QAbstractButton *b) { tapped << SmilesPanel::tagOf(b); });
        const auto buttons = buttonsOf(&panel);
        QCOMPARE(buttons.size(), frames.size());
        for (int i = 0; i < buttons.size(); ++i) {
            QCOMPARE(buttons.at(i)->geometry(), frames.at(i));
            QCOMPARE(SmilesPanel::tagOf(buttons.at(i)), i == 0 ? 0 : i + 1);  // the absent one keeps its index
        }
        buttons.last()->click();
        QCOMPARE(tapped, QList<int>{int(frames.size())});
        QCOMPARE(smileyRequests(), 0);
    }

    // Arrow keys and drags come to rest on whole pages; a tap during a move uses the current
    // page's smiley of the tapped index.
    void pagingAndTaps()
    {
        installShippedIcons();
        std::unique_ptr<SmiliesView> picker(SmiliesView::loadFromNib());
        QVERIFY(picker);
        InputRecorder input;
        picker->setDelegate(&input);
        picker->resize(540, 216);
        picker->show();
        QTRY_COMPARE(picker->visiblePages().size(), 1);
        ScrollView *scroll = picker->scollView();
        QCOMPARE(scroll->contentSize(), QSize(540 * 3, 216));

        QTest::keyClick(picker.get(), Qt::Key_Right);
        QTRY_COMPARE(scroll->contentOffset(), QPoint(540, 0));
        QCOMPARE(picker->currentPageIndex(), 1);
        QCOMPARE(picker->pageController()->currentPage(), 1);
        QTest::keyClick(picker.get(), Qt::Key_Right);
        QTest::keyClick(picker.get(), Qt::Key_Right);
        QTRY_COMPARE(scroll->contentOffset(), QPoint(1080, 0));
        QVERIFY(PendingSteps::settle(picker.get()));
        QCOMPARE(scroll->contentOffset(), QPoint(1080, 0));  // no page past the last
        QCOMPARE(picker->visiblePages().size(), 1);
        QVERIFY(!picker->recycledPages().isEmpty());

        // An upright wheel notch turns a page each way.
        auto wheel = [scroll](int dy) {
            const QPoint at(100, 100);
            QWheelEvent event(at, scroll->mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(scroll, &event);
        };
        wheel(120);
        QTRY_COMPARE(scroll->contentOffset(), QPoint(540, 0));
        wheel(-120);
        QTRY_COMPARE(scroll->contentOffset(), QPoint(1080, 0));
        QTRY_COMPARE(picker->currentPageIndex(), 2);

        // A short drag back springs to the same page; a long one turns it.
        const QPoint origin = scroll->mapToGlobal(QPoint(300, 100));
        scroll->beginDrag(origin);
        scroll->dragTo(origin + QPoint(100, 0));
        QTest::qWait(150);
        scroll->endDrag(origin + QPoint(100, 0));
        QTRY_COMPARE(scroll->contentOffset(), QPoint(1080, 0));
        scroll->beginDrag(origin);
        scroll->dragTo(origin + QPoint(200, 0));
        scroll->dragTo(origin + QPoint(400, 0));
        QTest::qWait(150);
        scroll->endDrag(origin + QPoint(400, 0));
        QTRY_COMPARE(scroll->contentOffset(), QPoint(540, 0));
        QTRY_COMPARE(picker->currentPageIndex(), 1);

        // Mid-way between pages 1 and 2 both show; the page past the middle is the current one.
        scroll->setContentOffset(QPoint(540 + 300, 0));
        QCOMPARE(picker->visiblePages().size(), 2);
        QCOMPARE(picker->currentPageIndex(), 2);
        QAbstractButton *onPageOne = buttonsOf(picker->pageDisplayedAtIndex(1)).at(3);
        onPageOne->click();
        const auto pages = picker->smilesManager()->smilePages();
        QCOMPARE(input.texts, QStringList{pages.at(2).at(3)->text()});
        QCOMPARE(smileyRequests(), 0);
    }

    // Icons that arrive while the picker is shown fill in its page.
    void iconsFillIn()
    {
        installShippedIcons();
        QFile::remove(QDir(smileDir()).filePath(QStringLiteral("sm05.png")));
        std::unique_ptr<SmiliesView> picker(SmiliesView::loadFromNib());
        picker->resize(540, 216);
        QTRY_COMPARE(picker->visiblePages().size(), 1);
        SmilesPanel *first = *picker->visiblePages().begin();
        QCOMPARE(buttonsOf(first).size(), 19);
        QTRY_COMPARE(buttonsOf(first).size(), 20);
        QCOMPARE(requestsFor(QStringLiteral("/images/smilies/sm05.png")), 1);
    }

    void screenshots_data() { Screenshot::addDayAndNightRows(); }
    void screenshots()
    {
        const Screenshot::Theme theme;
        installShippedIcons();
        std::unique_ptr<SmiliesView> picker(SmiliesView::loadFromNib());
        picker->resize(540, 216);
        picker->show();
        QTRY_COMPARE(picker->visiblePages().size(), 1);
        const QImage first = picker->grab().toImage();
        Screenshot::keep(first, QStringLiteral("smilies_") + theme.name());
        QCOMPARE(first.pixelColor(530, 100), Settings::defaultSetting()->backgroundColor2());
        // Between two pages, as a drag shows them.
        picker->scollView()->setContentOffset(QPoint(300, 0));
        Screenshot::keep(picker->grab().toImage(), QStringLiteral("smilies_two_pages_") + theme.name());
        QCOMPARE(picker->visiblePages().size(), 2);
    }
};

MOLAN_TEST_MAIN(TestSmilies)
#include "tst_smilies.moc"
