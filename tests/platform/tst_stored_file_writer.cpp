// The stored-file writer: a save leaves its caller at once and reads back at once, a burst of
// saves is one write, a failed write of the user's file (a full disk, a disk error, a folder that
// cannot be flushed) leaves the old file byte for byte, is told once and is tried again with each
// change and on its timer until the disk takes it; a copy that can be made again is let go;
// writeNow takes the place of contents still waiting; a save that is not written (refused for the
// memory it would hold, or replaced by writeNow) still hears of it; a file of one run is not
// flushed; the end of a run writes what waits and then takes no more; only a regular file is ever
// replaced; and what interrupted writes left is removed, nothing else.
#include "MolanTest.h"

#include "platform/StorageLossReport.h"
#include "platform/StoredFile.h"
#include "platform/StoredFileWriter.h"

#include <QDir>
#include <QMutex>
#include <QTemporaryDir>
#include <QThread>
#include <QWaitCondition>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

Q_DECLARE_METATYPE(StoredFile::WriteStep)
Q_DECLARE_METATYPE(QList<StoredFile::WriteStep>)

namespace {

using Step = StoredFile::WriteStep;

// The disk as the writer meets it: every write counted, and on request failed at one step with an
// error number, or held before it begins until released.
class SeamDisk {
public:
    SeamDisk()
    {
        StoredFile::setWriteSeam([this](const QString &path, Step step) { return answer(path, step); });
    }
    ~SeamDisk()
    {
        release();
        StoredFile::setWriteSeam({});
    }
    void failWith(int errorNumber, Step step = Step::Data)
    {
        QMutexLocker lock(&m_mutex);
        m_error = errorNumber;
        m_failStep = step;
    }
    void hold()
    {
        QMutexLocker lock(&m_mutex);
        m_holding = true;
    }
    void release()
    {
        QMutexLocker lock(&m_mutex);
        m_holding = false;
        m_released.wakeAll();
    }
    bool isHoldingAWrite() const
    {
        QMutexLocker lock(&m_mutex);
        return m_held > 0;
    }
    int tries(const QString &path) const
    {
        QMutexLocker lock(&m_mutex);
        return m_tries.value(path);
    }
    // The steps writes reached, in order.
    QList<Step> steps() const
    {
        QMutexLocker lock(&m_mutex);
        return m_steps;
    }

private:
    int answer(const QString &path, Step step)
    {
        QMutexLocker lock(&m_mutex);
        m_steps.append(step);
        if (step == Step::Data) {
            ++m_tries[path];
            // Never for good: a test that forgets to let go fails instead of hanging.
            ++m_held;
            const QDeadlineTimer limit(60000);
            while (m_holding && m_released.wait(&m_mutex, limit)) {
            }
            --m_held;
        }
        return step == m_failStep ? m_error : 0;
    }

    mutable QMutex m_mutex;
    QWaitCondition m_released;
    QHash<QString, int> m_tries;
    QList<Step> m_steps;
    int m_error = 0;
    Step m_failStep = Step::Data;
    bool m_holding = false;
    int m_held = 0;
};

QByteArray onDisk(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
}

QList<StorageLossReport::Loss> lossesSince(qsizetype before)
{
    return StorageLossReport::shared().all().mid(before);
}

// What is at the path, without following a link.
QString describe(const QString &path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("nothing");
    return QStringLiteral("mode %1 size %2 link %3").arg(status.st_mode, 0, 8).arg(qint64(status.st_size)).arg(QFileInfo(path).symLinkTarget());
}

} // namespace

class TestStoredFileWriter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aBurstOfSavesIsOneWriteAndReadsBackAtOnce()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list"));
        StoredFileWriter writer;
        SeamDisk disk;
        disk.hold();
        writer.save({path, "one"});
        QTRY_VERIFY(disk.isHoldingAWrite());
        writer.save({path, "two"});
        writer.save({path, "three"});
        // The caller reads what it saved; the disk has nothing yet.
        QCOMPARE(writer.read(path).bytes, QByteArray("three"));
        QVERIFY(!QFile::exists(path));
        disk.release();
        QVERIFY(writer.waitForWrites(60000));
        QCOMPARE(onDisk(path), QByteArray("three"));
        // The one under way, then the last of the burst.
        QCOMPARE(disk.tries(path), 2);
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("list")});
    }

    void aFailedWriteIsToldOnceAndTriedAgain_data()
    {
        QTest::addColumn<int>("errorNumber");
        QTest::addColumn<Step>("step");
        QTest::newRow("full disk") << ENOSPC << Step::Data;
        QTest::newRow("disk error") << EIO << Step::Data;
        QTest::newRow("folder not flushed") << EIO << Step::Folder;
    }
    void aFailedWriteIsToldOnceAndTriedAgain()
    {
        QFETCH(int, errorNumber);
        QFETCH(Step, step);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("phrases.plist"));
        QVERIFY(StoredFile::write(path, "old").ok);
        StoredFileWriter writer;
        SeamDisk disk;
        disk.failWith(errorNumber, step);
        const qsizetype lossesBefore = StorageLossReport::shared().all().size();

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^StoredFileWriter: could not write .*phrases\\.plist: ")));
        writer.save({path, "first"});
        QVERIFY(writer.waitForWrites(60000));
        QVERIFY(writer.isFailing(path));
        QCOMPARE(writer.read(path).bytes, QByteArray("first"));
        // A failure before the rename leaves the old file; one after it, the new one not yet known
        // to be on the disk. Never a cut file, never a temporary one.
        QCOMPARE(onDisk(path), QByteArray(step == Step::Data ? "old" : "first"));
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("phrases.plist")});
        QList<StorageLossReport::Loss> losses = lossesSince(lossesBefore);
        QCOMPARE(losses.size(), 1);
        QCOMPARE(losses.first().item, QStringLiteral("phrases.plist"));
        QCOMPARE(losses.first().kind, StorageLossReport::Loss::Kind::NotWritten);
        QCOMPARE(losses.first().errorNumber, errorNumber);
        QCOMPARE(losses.first().reason, path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errorNumber)));
        QVERIFY(losses.first().notSaved);

        // A change is tried at once, not after the wait; it is not told again.
        const int tries = disk.tries(path);
        writer.save({path, "second"});
        QVERIFY(writer.waitForWrites(60000));
        QCOMPARE(disk.tries(path), tries + 1);
        QCOMPARE(lossesSince(lossesBefore).size(), 1);

        // The disk takes writes again: the next try on the timer writes the last change.
        disk.failWith(0);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^StoredFileWriter: .*phrases\\.plist could be written again$")));
        QTRY_COMPARE_WITH_TIMEOUT(onDisk(path), QByteArray("second"), StoredFileWriter::retryDelayMs * 6);
        QTRY_VERIFY(!writer.isFailing(path));
        QCOMPARE(lossesSince(lossesBefore).size(), 1);
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("phrases.plist")});
    }

    void aCopyThatCanBeMadeAgainIsLetGo()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("picture"));
        QVERIFY(StoredFile::write(path, "old").ok);
        StoredFileWriter writer;
        SeamDisk disk;
        disk.failWith(ENOSPC);
        const qsizetype lossesBefore = StorageLossReport::shared().all().size();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^StoredFileWriter: could not write .*; it is let go$")));
        StoredFileWriter::Save save{path, "new"};
        save.onFailure = StoredFileWriter::OnFailure::Drop;
        writer.save(save);
        QVERIFY(writer.waitForWrites(60000));
        QVERIFY(!writer.isFailing(path));
        QCOMPARE(writer.read(path).bytes, QByteArray("old"));
        QCOMPARE(lossesSince(lossesBefore).size(), 0);
        QCOMPARE(disk.tries(path), 1);
    }

    void writeNowTakesThePlaceOfContentsStillWaiting()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list"));
        StoredFileWriter writer;
        SeamDisk disk;
        disk.failWith(ENOSPC);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^StoredFileWriter: could not write ")));
        writer.save({path, "waiting"});
        QVERIFY(writer.waitForWrites(60000));
        QVERIFY(writer.isFailing(path));
        disk.failWith(0);
        QVERIFY(writer.writeNow(path, "now").ok);
        QVERIFY(!writer.isFailing(path));
        QCOMPARE(onDisk(path), QByteArray("now"));
        // Nothing left to put the older contents back.
        QCOMPARE(writer.read(path).bytes, QByteArray("now"));
        QVERIFY(writer.flushAll(60000));
        QCOMPARE(onDisk(path), QByteArray("now"));
    }

    // A file of one run (a download, a picture to attach) is written whole and every write
    // checked, but never flushed to the disk: its caller, often the window's thread, does not
    // wait on it. A file that lasts is flushed, and its folder.
    void aFileOfOneRunIsNotFlushed_data()
    {
        QTest::addColumn<bool>("oneRun");
        QTest::addColumn<int>("errorNumber");   // the disk refuses the new file's bytes
        QTest::addColumn<QList<Step>>("steps");
        QTest::newRow("one run") << true << 0 << QList<Step>{Step::Data};
        QTest::newRow("one run, full disk") << true << ENOSPC << QList<Step>{Step::Data};
        QTest::newRow("lasting") << false << 0 << QList<Step>{Step::Data, Step::Flush, Step::Folder};
    }
    void aFileOfOneRunIsNotFlushed()
    {
        QFETCH(bool, oneRun);
        QFETCH(int, errorNumber);
        QFETCH(QList<Step>, steps);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("attachment.png"));
        StoredFileWriter writer;
        SeamDisk disk;
        disk.failWith(errorNumber);
        const StoredFile::Written written = oneRun ? writer.writeOneRunFile(path, "picture") : writer.writeNow(path, "picture");
        QCOMPARE(written.ok, errorNumber == 0);
        QCOMPARE(written.errorNumber, errorNumber);
        QCOMPARE(onDisk(path), errorNumber == 0 ? QByteArray("picture") : QByteArray());
        QCOMPARE(disk.steps(), steps);
        QCOMPARE(entries(dir.path()), errorNumber == 0 ? QStringList{QStringLiteral("attachment.png")} : QStringList());
    }

    // The end of a run: what waits is tried once more (a file that failed included) and written
    // before finish returns; after it no save is taken, so nothing of this run is written once the
    // app has let its data folder go. What the disk still refuses is said to be lost.
    void finishWritesWhatWaitsThenTakesNoMore_data()
    {
        QTest::addColumn<bool>("diskTakesIt");
        QTest::newRow("the disk takes it at the end") << true;
        QTest::newRow("the disk still refuses") << false;
    }
    void finishWritesWhatWaitsThenTakesNoMore()
    {
        QFETCH(bool, diskTakesIt);
        QTemporaryDir dir;
        const QString failed = dir.filePath(QStringLiteral("settings"));
        const QString waiting = dir.filePath(QStringLiteral("favourites"));
        StoredFileWriter writer;
        SeamDisk disk;
        disk.failWith(ENOSPC);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^StoredFileWriter: could not write .*settings: ")));
        writer.save({failed, "failed before"});
        QVERIFY(writer.waitForWrites(60000));
        QVERIFY(writer.isFailing(failed));
        disk.failWith(diskTakesIt ? 0 : ENOSPC);
        // Held, so that it is still waiting when the end comes.
        disk.hold();
        writer.save({waiting, "handed over at the end"});
        QTRY_VERIFY(disk.isHoldingAWrite());
        if (diskTakesIt) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^StoredFileWriter: .*settings could be written again$")));
        } else {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^StoredFileWriter: could not write .*favourites: ")));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^StoredFileWriter: .*settings was not written before the end of the run$")));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^StoredFileWriter: .*favourites was not written before the end of the run$")));
        }
        disk.release();
        QCOMPARE(writer.finish(60000), diskTakesIt);
        QCOMPARE(onDisk(failed), diskTakesIt ? QByteArray("failed before") : QByteArray());
        QCOMPARE(onDisk(waiting), diskTakesIt ? QByteArray("handed over at the end") : QByteArray());

        // Nothing after the end reaches the disk, nor waits for it.
        disk.failWith(0);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^StoredFileWriter: .*late not written: the app's run has ended$")));
        writer.save({dir.filePath(QStringLiteral("late")), "too late"});
        QVERIFY(writer.waitForWrites(60000));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("late"))));
        QVERIFY(writer.flushAll(60000));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("late"))));
    }

    // Contents the writer does not write still reach their owner's `done`, on the writer's
    // thread, once: a picture refused because too much waits for a stalled disk hears so; a last
    // good copy (one file of a bounded size) is never refused for the pictures and is written.
    void aSavePastTheBudgetIsWrittenOrHearsWhyNot_data()
    {
        QTest::addColumn<bool>("countsTowardBudget");
        QTest::newRow("a picture") << true;
        QTest::newRow("a last good copy") << false;
    }
    void aSavePastTheBudgetIsWrittenOrHearsWhyNot()
    {
        QFETCH(bool, countsTowardBudget);
        QTemporaryDir dir;
        StoredFileWriter writer;
        SeamDisk disk;
        disk.hold();
        StoredFileWriter::Save blocker{dir.filePath(QStringLiteral("first")), "first"};
        blocker.onFailure = StoredFileWriter::OnFailure::Drop;
        writer.save(blocker);
        QTRY_VERIFY(disk.isHoldingAWrite());
        // The budget full of pictures waiting behind the stalled write.
        StoredFileWriter::Save pictures{dir.filePath(QStringLiteral("pictures")), QByteArray(StoredFileWriter::maximumDroppableBytes, 'p')};
        pictures.onFailure = StoredFileWriter::OnFailure::Drop;
        pictures.maximumSize = StoredFileWriter::maximumDroppableBytes;
        writer.save(pictures);

        const QString path = dir.filePath(QStringLiteral("settings.bak"));
        QList<StoredFile::Written> heard;
        QList<bool> onTheWritersThread;
        QMutex mutex;
        StoredFileWriter::Save save{path, "copy"};
        save.onFailure = StoredFileWriter::OnFailure::Drop;
        save.countsTowardBudget = countsTowardBudget;
        save.done = [&](const StoredFile::Written &written) {
            QMutexLocker lock(&mutex);
            heard.append(written);
            onTheWritersThread.append(QThread::currentThread() != QCoreApplication::instance()->thread());
        };
        if (countsTowardBudget)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^StoredFileWriter: .*settings\\.bak not written: too much waits for the disk$")));
        writer.save(save);
        disk.release();
        QVERIFY(writer.waitForWrites(60000));
        QMutexLocker lock(&mutex);
        QCOMPARE(heard.size(), 1);
        QCOMPARE(onTheWritersThread, QList<bool>{true});
        QCOMPARE(heard.first().ok, !countsTowardBudget);
        if (countsTowardBudget) {
            QCOMPARE(heard.first().errorNumber, StoredFileWriter::notTakenError);
            QVERIFY2(heard.first().errorText.startsWith(path + QStringLiteral(": ")), qPrintable(heard.first().errorText));
            QVERIFY(!QFile::exists(path));
        } else {
            QCOMPARE(onDisk(path), QByteArray("copy"));
        }
        QCOMPARE(onDisk(dir.filePath(QStringLiteral("pictures"))).size(), StoredFileWriter::maximumDroppableBytes);
    }

    // Contents waiting for a retry that writeNow replaces are not written: their `done` hears so.
    void contentsReplacedByWriteNowHearWhyNot()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list"));
        StoredFileWriter writer;
        SeamDisk disk;
        disk.failWith(ENOSPC);
        QList<int> heard;
        QMutex mutex;
        StoredFileWriter::Save save{path, "waiting"};
        save.done = [&](const StoredFile::Written &written) {
            QMutexLocker lock(&mutex);
            heard.append(written.ok ? 0 : written.errorNumber);
        };
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^StoredFileWriter: could not write ")));
        writer.save(save);
        QVERIFY(writer.waitForWrites(60000));
        disk.failWith(0);
        QVERIFY(writer.writeNow(path, "now").ok);
        QVERIFY(writer.flushAll(60000));
        QMutexLocker lock(&mutex);
        QCOMPARE(heard, (QList<int>{ENOSPC, StoredFileWriter::replacedError}));
        QCOMPARE(onDisk(path), QByteArray("now"));
    }

    // A folder, a named pipe or a device in the file's place is never replaced (a link to
    // /dev/zero would otherwise cost the device its name), and nothing is left beside it.
    void onlyAFileIsReplaced_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder") << "folder";
        QTest::newRow("named pipe") << "named pipe";
        QTest::newRow("link to a named pipe") << "link to a named pipe";
        QTest::newRow("device") << "device";
    }
    void onlyAFileIsReplaced()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("stored"));
        const QByteArray native = QFile::encodeName(path);
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(path));
        } else if (kind == QLatin1String("named pipe")) {
            QCOMPARE(::mkfifo(native.constData(), 0600), 0);
        } else if (kind == QLatin1String("link to a named pipe")) {
            QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe"))).constData(), 0600), 0);
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("pipe")), path));
        } else if (::mknod(native.constData(), S_IFCHR | 0600, makedev(1, 3)) != 0) {
            QSKIP("no device can be made here");
        }
        const QStringList before = entries(dir.path());
        const QString what = describe(path);
        const StoredFile::Written written = StoredFile::write(path, "bytes");
        QVERIFY(!written.ok);
        QVERIFY2(written.errorText.startsWith(path + QStringLiteral(": ")), qPrintable(written.errorText));
        QCOMPARE(describe(path), what);
        QCOMPARE(entries(dir.path()), before);
    }

    void leftoversOfInterruptedWritesAreRemoved()
    {
        QTemporaryDir dir;
        const auto make = [&](const QString &name) { return StoredFile::write(dir.filePath(name), "x").ok; };
        QVERIFY(make(QStringLiteral("list.tmp-Ab12Cd")));
        QVERIFY(make(QStringLiteral("list.tmp-Ab12C")));        // not a name a write gives
        QVERIFY(make(QStringLiteral("list.bak.tmp-Qq11Ww")));   // another file's
        QVERIFY(make(QStringLiteral("list")));
        QVERIFY(make(QStringLiteral("outside")));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("outside")), dir.filePath(QStringLiteral("list.tmp-Zz99Yy"))));
        StoredFileWriter writer;
        QCOMPARE(writer.removeLeftovers(dir.path(), QStringLiteral("list")), 1);
        QCOMPARE(entries(dir.path()), QStringList({"list", "list.bak.tmp-Qq11Ww", "list.tmp-Ab12C", "list.tmp-Zz99Yy", "outside"}));
        // Every file's, when no name is given; a link is never followed or removed.
        QCOMPARE(writer.removeLeftovers(dir.path()), 1);
        QCOMPARE(entries(dir.path()), QStringList({"list", "list.tmp-Ab12C", "list.tmp-Zz99Yy", "outside"}));
        QCOMPARE(onDisk(dir.filePath(QStringLiteral("outside"))), QByteArray("x"));
    }
};

MOLAN_TEST_MAIN(TestStoredFileWriter)
#include "tst_stored_file_writer.moc"
