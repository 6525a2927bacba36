// The picture record: loading from memory, a file and the web (through the shared picture
// loader), the Referer it sends, one report per background load on the main thread, and what
// releasing keeps.
#include "platform/AppPaths.h"
#include "screens/reader/MWPhoto.h"
#include "MolanTest.h"
#include "AppNetwork.h"
#include "SampleForum.h"
#include "platform/StoredFileWriter.h"
#include "platform/WebImageLoader.h"

#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

namespace {

const QString Gallery = QStringLiteral("http://photo.molan.test/gallery/");

// Counts the reports of the loads it was given, and checks they arrive on the main thread.
class RecordingDelegate : public QObject, public MWPhotoDelegate {
public:
    void photoDidFinishLoading(MWPhoto *photo) override { note(photo, true); }
    void photoDidFailToLoad(MWPhoto *photo) override { note(photo, false); }
    int finished = 0;
    int failed = 0;
    bool offMainThread = false;
    int reports() const { return finished + failed; }

private:
    void note(MWPhoto *photo, bool ok)
    {
        if (QThread::currentThread() != qApp->thread())
            offMainThread = true;
        (ok ? finished : failed)++;
        QVERIFY(photo);
    }
};

int requestsFor(const QString &name)
{
    return int(TestEnvironment::forum().requestsTo(QStringLiteral("photo.molan.test"), QStringLiteral("/gallery/") + name).size());
}

// Every load has left its pool thread, what it handed to the main thread has run, and no
// download is out: a report that was to come has come.
bool loadsEnded()
{
    return QTest::qWaitFor([] { return MWPhoto::loadPool()->activeThreadCount() == 0; }, 20000) && AppNetwork::settle();
}

QStringList warnings;
QtMessageHandler previousHandler = nullptr;
void recordWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg)
        warnings << message;
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

class TestMWPhoto : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TestEnvironment::forum(); }
    void init()
    {
        // Every case starts with nothing cached (pictures the last one fetched are on the disk by now).
        QVERIFY(StoredFileWriter::shared().waitForWrites(60000));
        WebImageLoader::sharedLoader()->clearMemory();
        QDir(AppPaths::cachesFile(QStringLiteral("webimages"))).removeRecursively();
        QDir().mkpath(AppPaths::cachesFile(QStringLiteral("webimages")));
        TestEnvironment::forum().clearLog();
    }

    void refererHeader_data()
    {
        QTest::addColumn<QString>("referURL");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("thread page") << QStringLiteral("http://bbs.molan.test/post-photo-7000200-1.shtml")
                                     << QByteArray("http://bbs.molan.test/post-photo-7000200-1.shtml");
        QTest::newRow("none") << QString() << QByteArray();
    }
    void refererHeader()
    {
        QFETCH(QString, referURL);
        QFETCH(QByteArray, sent);
        auto photo = MWPhoto::photoWithURL(QUrl(Gallery + QStringLiteral("g02.png")));
        photo->setReferURL(referURL);
        RecordingDelegate delegate;
        photo->obtainImageInBackgroundAndNotify(&delegate);
        QTRY_COMPARE_WITH_TIMEOUT(delegate.finished, 1, 10000);
        const QList<SampleRequest> requests = TestEnvironment::forum().requestsTo(QStringLiteral("photo.molan.test"),
                                                                                  QStringLiteral("/gallery/g02.png"));
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().hasHeader("Referer"), !sent.isNull());
        QCOMPARE(requests.first().header("Referer"), sent);
        QCOMPARE(photo->image().size(), QSize(640, 480));
    }

    // Two loads asked for in a row are one fetch and one report; the loader's cache then answers
    // the next load at once, again with one report.
    void backgroundLoadsReportOnce()
    {
        auto photo = MWPhoto::photoWithURL(QUrl(Gallery + QStringLiteral("g01.jpg")));
        RecordingDelegate delegate;
        photo->obtainImageInBackgroundAndNotify(&delegate);
        photo->obtainImageInBackgroundAndNotify(&delegate);
        QTRY_COMPARE_WITH_TIMEOUT(delegate.reports(), 1, 10000);
        QTRY_VERIFY(!photo->workingInBackground() && !photo->synDownloading());
        QVERIFY(loadsEnded());
        QCOMPARE(delegate.finished, 1);
        QCOMPARE(requestsFor(QStringLiteral("g01.jpg")), 1);
        QVERIFY(!delegate.offMainThread);
        QCOMPARE(photo->image().size(), QSize(1600, 1200));

        photo->releasePhoto();
        QVERIFY(!photo->isImageAvailable());
        RecordingDelegate again;
        photo->obtainImageInBackgroundAndNotify(&again);
        QTRY_COMPARE_WITH_TIMEOUT(again.reports(), 1, 10000);
        QTRY_VERIFY(!photo->workingInBackground());
        QVERIFY(loadsEnded());
        QCOMPARE(again.finished, 1);
        QCOMPARE(requestsFor(QStringLiteral("g01.jpg")), 1);  // from the cache
        QVERIFY(photo->isImageAvailable());
    }

    void releaseKeepsGivenPictures()
    {
        QImage given(30, 20, QImage::Format_RGB32);
        given.fill(Qt::red);
        auto inMemory = MWPhoto::photoWithImage(given);
        inMemory->releasePhoto();
        QVERIFY(inMemory->isImageAvailable());
        QCOMPARE(inMemory->obtainImage().size(), QSize(30, 20));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("picture.png"));
        QVERIFY(given.save(path));
        auto file = MWPhoto::photoWithFilePath(path);
        RecordingDelegate delegate;
        file->obtainImageInBackgroundAndNotify(&delegate);
        QTRY_COMPARE_WITH_TIMEOUT(delegate.finished, 1, 10000);
        QVERIFY(!delegate.offMainThread);
        // Decoded ahead of use, in the format the screen paints.
        QCOMPARE(file->image().format(), QImage::Format_RGB32);
        file->releasePhoto();
        QVERIFY(!file->isImageAvailable());
        QCOMPARE(file->obtainImage().size(), QSize(30, 20));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("where");
        QTest::newRow("missing file") << "file" << QStringLiteral("/nonexistent/molan/picture.png");
        QTest::newRow("bytes that are no picture") << "url" << (Gallery + QStringLiteral("broken.png"));
        QTest::newRow("missing on the host") << "url" << (Gallery + QStringLiteral("missing.png"));
    }
    void failures()
    {
        QFETCH(QString, kind);
        QFETCH(QString, where);
        warnings.clear();
        previousHandler = qInstallMessageHandler(recordWarnings);
        auto photo = kind == QLatin1String("file") ? MWPhoto::photoWithFilePath(where) : MWPhoto::photoWithURL(QUrl(where));
        RecordingDelegate delegate;
        photo->obtainImageInBackgroundAndNotify(&delegate);
        QTRY_COMPARE_WITH_TIMEOUT(delegate.failed, 1, 10000);
        QTRY_VERIFY(!photo->workingInBackground());
        qInstallMessageHandler(previousHandler);
        QCOMPARE(delegate.finished, 0);
        QVERIFY(!photo->isImageAvailable());
        if (kind == QLatin1String("file")) {
            QCOMPARE(warnings.filter(QStringLiteral("Photo from file error: ")).size(), 1);
        } else {
            // A failed download is tried again by the next load.
            RecordingDelegate again;
            photo->obtainImageInBackgroundAndNotify(&again);
            QTRY_COMPARE_WITH_TIMEOUT(again.failed, 1, 10000);
            QCOMPARE(requestsFor(where.section(QLatin1Char('/'), -1)), 2);
        }
    }

    // A release while a background load is still under way: the load keeps nothing and reports
    // to nobody; the next load reports once.
    void releaseWhileLoadQueued()
    {
        auto photo = MWPhoto::photoWithURL(QUrl(Gallery + QStringLiteral("g03.png")));
        RecordingDelegate first;
        photo->obtainImageInBackgroundAndNotify(&first);
        QTRY_COMPARE_WITH_TIMEOUT(first.finished, 1, 10000);
        QTRY_VERIFY(!photo->workingInBackground());

        // The load's report waits for the main thread, which releases first.
        RecordingDelegate dropped;
        photo->obtainImageInBackgroundAndNotify(&dropped);
        photo->releasePhoto();
        QTRY_VERIFY(!photo->workingInBackground());
        QVERIFY(loadsEnded());
        QCOMPARE(dropped.reports(), 0);
        QVERIFY(!photo->isImageAvailable());

        RecordingDelegate again;
        photo->obtainImageInBackgroundAndNotify(&again);
        QTRY_COMPARE_WITH_TIMEOUT(again.finished, 1, 10000);
        QVERIFY(loadsEnded());
        QCOMPARE(again.reports(), 1);
        QCOMPARE(requestsFor(QStringLiteral("g03.png")), 1);  // the loader's cache
    }

    // A record dropped while its download runs reports to nobody and does not crash; a cancelled
    // load leaves the record ready for the next one.
    void releaseDuringDownload()
    {
        RecordingDelegate delegate;
        {
            auto photo = MWPhoto::photoWithURL(QUrl(Gallery + QStringLiteral("stall.png")));
            photo->obtainImageInBackgroundAndNotify(&delegate);
            QTRY_VERIFY_WITH_TIMEOUT(requestsFor(QStringLiteral("stall.png")) == 1, 10000);
            QTRY_VERIFY(photo->synDownloading());
            photo->releasePhoto();
            QVERIFY(!photo->synDownloading());
            QTRY_VERIFY(!photo->workingInBackground());
        }
        QVERIFY(loadsEnded());
        QCOMPARE(delegate.reports(), 0);
    }
};

MOLAN_TEST_MAIN(TestMWPhoto)
#include "tst_mwphoto.moc"
