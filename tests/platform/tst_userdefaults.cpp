// User defaults: values survive a reload, the file is the user's alone, a burst of changes is one
// write, quitting writes what is pending, a damaged file is kept aside and its last good copy
// read, an unreadable file (a named pipe, a device, an oversized file) is left alone without
// blocking, a damaged value is copied aside on its own and gives way to its last good copy, the
// last good copy never takes a damaged value, and a failed write leaves both files as they were,
// is told once and is tried again until it succeeds.
#include "MolanTest.h"
#include "PendingSteps.h"

#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/PropertyList.h"
#include "platform/StorageLossReport.h"
#include "platform/StoredFile.h"
#include "platform/UserDefaults.h"
#include "WithoutFileAccessOverride.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <optional>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <limits>
#include <thread>

namespace {

// The smallest archivable object: one string under one key. Encoding and decoding have to use the
// same key, "name", or an archive made by archiveNamed() would read back with an empty name.
class DefaultsTestRecord : public Coding {
    MOLAN_CODING_CLASS(DefaultsTestRecord)
public:
    QString name;
    void encodeWithCoder(KeyedArchiver &coder) const override { coder.encodeObject(name, QStringLiteral("name")); }
    void initWithCoder(KeyedUnarchiver &coder) override { name = coder.decodeStringForKey(QStringLiteral("name")); }
};

int fileMode(const QString &path)
{
    struct stat info {};
    // The mask keeps the permission bits together with set-user-ID, set-group-ID and sticky, so a
    // comparison with 0600 also fails when one of those is set. A path that cannot be looked up
    // gives -1, which no real mode equals, so a mode check proves as well that the file exists.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// A failed QVERIFY in here returns from this helper alone: the test is marked as failed, but the
// caller goes on. The bytes are flushed and the file closed when `file` goes out of scope, so the
// caller can read it at once.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened and an empty file both give empty bytes. Where the difference
    // matters the caller has to check it apart, by the mode or by isEmpty() beforehand.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray archiveNamed(const QString &name)
{
    auto record = std::make_shared<DefaultsTestRecord>();
    record->name = name;
    return KeyedArchiver::archivedData(record);
}

// The reader of a stored DefaultsTestRecord, as a store reads its archive.
UserDefaults::ValueReader recordReader(QString *name)
{
    // The reader holds the bare pointer, so the string must outlive it.
    return [name](const QVariant &value, QString *error) {
        const auto record = KeyedUnarchiver::unarchiveObject<DefaultsTestRecord>(value.toByteArray(), error);
        *name = record ? record->name : QString();
        // On failure the name has just been cleared, so a caller that reads twice into the same
        // string does not see the earlier name. The returned flag alone decides whether the value
        // counts as read.
        return record != nullptr;
    };
}

// The defaults file and its last good copy, written as the app writes them.
void writeBoth(const QString &path, const QVariantMap &file, const QVariantMap &backup)
{
    // The two maps are given apart so that a test can start from a file and a copy that disagree,
    // a state that one save of one set of values would not leave behind.
    QVERIFY(PropertyList::writeFile(path, file));
    QVERIFY(PropertyList::writeFile(path + QStringLiteral(".bak"), backup));
}

QStringList entries(const QString &dir, const QString &pattern)
{
    // QDir::System is needed to list pipes, sockets and devices, and QDir::Hidden to list names
    // that begin with a dot. Without them a leftover of such a kind would escape the checks that
    // count or compare entries.
    return QDir(dir).entryList({pattern}, QDir::AllEntries | QDir::System | QDir::Hidden);
}

// The report is shared by the whole test program and holds the losses of earlier tests too. A test
// therefore notes the size before it acts and looks at what came after: with 7 losses noted and 8
// now, this returns the one at index 7.
QList<StorageLossReport::Loss> lossesSince(qsizetype before)
{
    return StorageLossReport::shared().all().mid(before);
}

// Something other than a regular file in place of a stored file.
bool makeStrangeFile(const QString &kind, const QString &path)
{
    // Returns false for a kind it does not know as well as for a setup step that fails, so a
    // misspelt row stops the test instead of running it against no file at all.
    const QByteArray name = QFile::encodeName(path);
    if (kind == QLatin1String("named pipe"))
        return ::mkfifo(name.constData(), 0600) == 0;
    // Opening the path follows the link. A read from /dev/zero delivers zero bytes without ever
    // reaching an end, so a reader that loops until the end of the file would not return.
    if (kind == QLatin1String("endless file"))
        return QFile::link(QStringLiteral("/dev/zero"), path);
    // /dev/null ends at once with no bytes. A reader that did not look at the file's type would
    // take it for an empty regular file, which is a different outcome.
    if (kind == QLatin1String("device"))
        return QFile::link(QStringLiteral("/dev/null"), path);
    if (kind == QLatin1String("socket")) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The path has to fit a fixed array together with its closing zero byte, hence >= and not
        // >. The zero byte itself comes from the zero-initialised struct, since the copy below
        // takes the characters alone.
        if (name.size() >= qsizetype(sizeof address.sun_path))
            return false;
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
        // Closing the descriptor does not remove the socket's entry from the folder, so the path
        // stays occupied by a socket after this function returns.
        if (fd >= 0)
            ::close(fd);
        return bound;
    }
    if (kind == QLatin1String("oversized file")) {
        // A valid property list past the bound (sparse, so it costs no disk).
        QFile file(path);
        // The text goes in first, then resize() grows the file to one byte past the bound, the
        // nearest size that lies over it. The result is a regular file, so the size is the one
        // thing that tells it from a readable one.
        return file.open(QIODevice::WriteOnly) && file.write("<?xml version=\"1.0\"?>\n<plist><dict><key>k</key><string>") > 0
            && file.resize(StoredFile::maximumSize + 1);
    }
    return false;
}

// What is at the path, link or not, to tell that it was left as it was.
QString describe(const QString &path)
{
    const QFileInfo info(path);
    // Zero-initialised, so a path with nothing at it gives mode 0 and size 0. The lookup below
    // does not follow a link, which shows a link replaced by a regular file. The mode is printed
    // in octal with the type bits: a named pipe made with 0600 gives "mode 10600 size 0".
    struct stat status {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return QStringLiteral("mode %1 size %2 link %3").arg(status.st_mode, 0, 8).arg(qint64(status.st_size)).arg(info.symLinkTarget());
}

// Reads the file on another thread: a reader that blocks (on a named pipe with no writer) is let go
// by opening the pipe's other end, and the test fails instead of hanging.
StoredFile::Contents readWithoutHanging(const QString &path, bool *blocked)
{
    // The launch policy forces a thread of its own. Under the default policy the read might be put
    // off until get(), and wait_for() would then report neither ready nor blocked in a way that
    // tells anything.
    auto reading = std::async(std::launch::async, [path] { return StoredFile::read(path); });
    *blocked = reading.wait_for(std::chrono::seconds(20)) != std::future_status::ready;
    if (*blocked) {
        // A reader waiting on the pipe goes on once a writer opens it, and sees the end of the
        // data once that writer closes. O_NONBLOCK keeps this open from waiting itself: with no
        // reader on the pipe it fails with ENXIO.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    }
    // This waits for the thread in either case. The release above has to come first, because
    // get(), and the future's destructor after it, would otherwise wait for a read that is still
    // stuck.
    return reading.get();
}

// A limit on the size of the files this process writes: past it a write fails with EFBIG, as on
// a full disk, instead of the process being stopped. Lifted when it goes.
class FileSizeLimit {
public:
    // The limit holds for the process and so for each of its threads, including the one that
    // writes the stored files. It also binds other files the test program writes meanwhile, so it
    // should be held for as short a time as the test allows.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_before);
        // Going past the limit raises SIGXFSZ, whose default action ends the process. It is
        // ignored before the limit is lowered, so that no write can meet the limit while the
        // default action still stands.
        m_handler = ::signal(SIGXFSZ, SIG_IGN);
        // Lowers the soft limit and keeps the hard one. A process without privileges may raise its
        // soft limit again up to the hard one, but could not get a lowered hard limit back.
        const rlimit limit{bytes, m_before.rlim_max};
        m_set = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() { lift(); }
    bool isSet() const { return m_set; }
    void lift()
    {
        // The flag is cleared as it is read, so a limit lifted early is not restored a second time
        // by the destructor. The limit goes back before the signal's old handling does, the
        // reverse of the order in the constructor.
        if (!std::exchange(m_set, false))
            return;
        ::setrlimit(RLIMIT_FSIZE, &m_before);
        ::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_before{};
    sighandler_t m_handler = SIG_DFL;
    bool m_set = false;
};

// Root passes over file modes, and the defaults are written on the stored-file writer's thread:
// while this object lives, that thread gives up the power from its next write on (through the
// layer's test seam), so a folder's mode binds it as it binds any user. lift() hands it back at
// the write after.
class WriterWithoutFileAccessOverride {
public:
    // Use it in this order: construct it, let a write happen, then ask modesBind(), which stays
    // false until the writer's thread has passed through the seam. lift() by itself changes
    // nothing on that thread; the next write does.
    WriterWithoutFileAccessOverride()
    {
        // The seam runs on whichever thread writes and holds `this`, so it must be taken out
        // before the object is gone. That is the destructor's work.
        StoredFile::setWriteSeam([this](const QString &, StoredFile::WriteStep) {
            // The drop has to be made and undone on the thread it applies to, so it lives with
            // that thread and not in this object. It outlasts the single call: the first write
            // creates it, and later calls find it in place.
            thread_local std::optional<WithoutFileAccessOverride> dropped;
            if (m_binding && !dropped) {
                dropped.emplace();
                m_modesBind = dropped->modesBind();
            } else if (!m_binding && dropped) {
                dropped.reset();
            }
            // Zero lets the write step go on. This seam changes the conditions of the write and
            // leaves the failure to the system, where FailingWrites makes one up by returning an
            // error number.
            return 0;
        });
    }
    ~WriterWithoutFileAccessOverride() { StoredFile::setWriteSeam({}); }
    void lift() { m_binding = false; }
    bool modesBind() const { return m_modesBind; }

private:
    // Both flags cross threads: the test sets m_binding and the writing thread reads it, while
    // m_modesBind goes the other way. Hence the atomics.
    std::atomic_bool m_binding = true;
    std::atomic_bool m_modesBind = false;
};

// Fails the writes whose path holds `part` with `errorNumber`, through the layer's test seam.
class FailingWrites {
public:
    // It shares the one write seam with WriterWithoutFileAccessOverride, and each destructor
    // clears that seam whoever set it. The two are not meant to be alive at the same time.
    FailingWrites(const QString &part, int errorNumber)
    {
        StoredFile::setWriteSeam([part, errorNumber](const QString &path, StoredFile::WriteStep step) {
            // The error is given at the Data step alone, and just for paths that hold `part`. With
            // ".bak.favoriesList.corrupt-" a write to defaults.plist.bak.favoriesList.corrupt-…
            // fails, while one to defaults.plist.favoriesList.corrupt-… goes through.
            return step == StoredFile::WriteStep::Data && path.contains(part) ? errorNumber : 0;
        });
    }
    ~FailingWrites() { StoredFile::setWriteSeam({}); }
};

} // namespace

// Each private slot is a test that Qt Test runs by itself, and a slot ending in _data supplies the
// rows of the test it is named after. Nearly all work in a temporary folder of their own; the loss
// report, the writer and the write seam are shared, so a test must compare losses with a count
// taken before and take its seam out again.
class TestUserDefaults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void valuesSurviveAReload()
    {
        // Declared before the defaults that use it, so that it is destroyed after them: the folder
        // and its files are removed when this object goes.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("defaults.plist"));
        auto record = std::make_shared<DefaultsTestRecord>();
        record->name = QStringLiteral("墨岚");
        const QDateTime when(QDate(2016, 1, 2), QTime(3, 4, 5), Qt::UTC);
        {
            UserDefaults defaults(path);
            // The value comes first and the key second, here and in the other setters. Two strings
            // the wrong way round would compile without a word.
            defaults.setObject(QStringLiteral("name"), QStringLiteral("username"));
            defaults.setBool(true, QStringLiteral("allowTracking"));
            // The largest qint64 needs 63 bits, more than the 53 a double holds exactly. A store
            // that passed integers through a double on the way to the file or back would be caught
            // here.
            defaults.setInteger(std::numeric_limits<qint64>::max(), QStringLiteral("big"));
            defaults.setDouble(0.25, QStringLiteral("ratio"));
            defaults.setObject(when, QStringLiteral("push_apps_lastUpdateDate"));
            defaults.setObject(KeyedArchiver::archivedData(record), QStringLiteral("setting"));
            defaults.setObject(QStringList{QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("list"));
            defaults.setObject(QVariantMap{{QStringLiteral("k"), 1}}, QStringLiteral("dict"));
            defaults.setObject(QStringLiteral("gone"), QStringLiteral("removed"));
            // A key can go in two ways: by removal, or by setting an invalid value as for "nulled"
            // below. Both were given a value first, so that there is something to take away.
            defaults.removeObjectForKey(QStringLiteral("removed"));
            defaults.setObject(QStringLiteral("gone too"), QStringLiteral("nulled"));
            defaults.setObject(QVariant(), QStringLiteral("nulled"));
            // Waits until the write is done, so the second object below starts from a finished
            // file and does not depend on the delayed save.
            QVERIFY(defaults.synchronizeAndWait());
        }
        UserDefaults reloaded(path);
        QCOMPARE(reloaded.stringForKey(QStringLiteral("username")), QStringLiteral("name"));
        QCOMPARE(reloaded.boolForKey(QStringLiteral("allowTracking")), true);
        QCOMPARE(reloaded.integerForKey(QStringLiteral("big")), std::numeric_limits<qint64>::max());
        QCOMPARE(reloaded.doubleForKey(QStringLiteral("ratio")), 0.25);
        QCOMPARE(reloaded.objectForKey(QStringLiteral("push_apps_lastUpdateDate")).toDateTime(), when);
        QCOMPARE(reloaded.arrayForKey(QStringLiteral("list")), QVariantList({QStringLiteral("a"), QStringLiteral("b")}));
        // The 1 went in as an int and is expected as a qint64, so whole numbers inside a
        // dictionary are widened just as those at the top are.
        QCOMPARE(reloaded.dictionaryForKey(QStringLiteral("dict")), QVariantMap({{QStringLiteral("k"), qint64(1)}}));
        QVERIFY(!reloaded.objectForKey(QStringLiteral("removed")).isValid());
        QVERIFY(!reloaded.objectForKey(QStringLiteral("nulled")).isValid());
        const auto back = KeyedUnarchiver::unarchiveObject<DefaultsTestRecord>(reloaded.dataForKey(QStringLiteral("setting")));
        QVERIFY(back);
        QCOMPARE(back->name, QStringLiteral("墨岚"));
        // Ten keys were set. "removed" and "nulled" have gone and left no empty entry behind,
        // which leaves 8.
        QCOMPARE(reloaded.dictionaryRepresentation().size(), 8);
    }

    void valuesReadTheSameBeforeAndAfterARestart()
    {
        // What is read right after setting is what a restart reads: integers as qint64, lists
        // as lists.
        QTemporaryDir dir;
        UserDefaults defaults(dir.filePath(QStringLiteral("d.plist")));
        defaults.setObject(int(5), QStringLiteral("n"));
        defaults.setObject(QStringList{QStringLiteral("x")}, QStringLiteral("l"));
        // The type ids are compared and not the values, because a QVariant holding int 5 equals
        // one holding qint64 5 and the comparison would pass either way. Nothing is saved or
        // reloaded here, so the conversion has to happen within this one object.
        QCOMPARE(defaults.objectForKey(QStringLiteral("n")).metaType().id(), int(QMetaType::LongLong));
        QCOMPARE(defaults.objectForKey(QStringLiteral("l")).metaType().id(), int(QMetaType::QVariantList));
    }

    void fileIsTheUsersAlone()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("defaults.plist"));
        {
            UserDefaults defaults(path);
            defaults.setObject(QStringLiteral("secret"), QStringLiteral("password"));
            QVERIFY(defaults.synchronizeAndWait());
        }
        // Checked after the object is gone, so whatever it does to the file when it is destroyed
        // is covered too.
        QCOMPARE(fileMode(path), 0600);

        // A readable file from elsewhere is closed on load.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        // Constructing the object is enough to tighten the mode from 0644 to 0600. No value is
        // changed and no save asked for in between.
        UserDefaults reloaded(path);
        QCOMPARE(fileMode(path), 0600);
        QCOMPARE(reloaded.stringForKey(QStringLiteral("password")), QStringLiteral("secret"));
    }

    void aBurstOfChangesIsOneWrite()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("defaults.plist"));
        UserDefaults defaults(path);
        // The spy has to be in place before the first change, or a save could go uncounted.
        QSignalSpy saves(&defaults, &UserDefaults::saved);
        for (int i = 0; i < 5; ++i)
            defaults.setInteger(i, QStringLiteral("key%1").arg(i));
        QVERIFY(!QFile::exists(path)); // not yet: the write waits for the burst to end
        // The wait runs the event loop, which the delayed save needs in order to start. A plain
        // sleep would hold it up for good.
        QTRY_COMPARE(saves.count(), 1);
        // Waits past another full save delay, so that a second write set off by the same burst
        // would have had time to show before the count is checked again.
        QVERIFY(PendingSteps::outlast(UserDefaults::saveDelayMs));
        QCOMPARE(saves.count(), 1);
        // All five keys are in the file, so the one write took the state at the end of the burst
        // and not the state at its first change.
        QCOMPARE(PropertyList::readFile(path).toMap().size(), 5);

        // Nothing changed, nothing written.
        QVERIFY(defaults.synchronize());
        // synchronize() with nothing pending still reports success, but does not announce a save
        // that did not take place.
        QCOMPARE(saves.count(), 1);
    }

    void changesFromAnotherThreadAreWritten()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("defaults.plist"));
        UserDefaults defaults(path);
        QSignalSpy saves(&defaults, &UserDefaults::saved);
        // The worker runs no event loop, so a save timer started on that thread would not fire.
        // The change has to reach a thread that can carry out the delayed save.
        std::thread worker([&] { defaults.setObject(QStringLiteral("from a worker"), QStringLiteral("_bbs_currentUser_")); });
        // Joined before the wait, so the write has to come about although the thread that made the
        // change no longer exists.
        worker.join();
        QTRY_COMPARE(saves.count(), 1);
        QCOMPARE(UserDefaults(path).stringForKey(QStringLiteral("_bbs_currentUser_")), QStringLiteral("from a worker"));
    }

    void quittingWritesPendingChanges()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("defaults.plist"));
        UserDefaults defaults(path);
        defaults.setBool(true, QStringLiteral("autoupdate"));
        // Shows that the change is still pending. If it were already on disk, the rest of the test
        // would prove nothing about quitting.
        QVERIFY(!QFile::exists(path));
        // aboutToQuit is a private signal that other classes cannot emit, so it is invoked by
        // name. With the direct connection its receivers have run when the call returns, and the
        // application itself goes on for the tests that follow.
        QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
        // Handed over at the quit, without waiting for the disk there; the end of the run waits
        // for what the writer holds.
        QVERIFY(StoredFileWriter::shared().waitForWrites(60000));
        QVERIFY(QFile::exists(path));
        QCOMPARE(UserDefaults(path).boolForKey(QStringLiteral("autoupdate")), true);
    }

    void damagedFileIsKeptAsideAndDefaultsStartEmpty_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("truncated XML") << QByteArray("<?xml version=\"1.0\"?><plist><dict><key>a</key><str");
        // The length is given because the first byte is zero: without it the text would be taken
        // to end there, and the row would turn into an empty file.
        QTest::newRow("garbage") << QByteArray("\x00\x01\x02 not a property list", 23);
        // This one parses without error. It is damaged for the defaults all the same, since they
        // need a dictionary at the root.
        QTest::newRow("a list, not a dictionary") << PropertyList::toXml(QVariantList{1, 2});
    }
    void damagedFileIsKeptAsideAndDefaultsStartEmpty()
    {
        QFETCH(QByteArray, contents);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("defaults.plist"));
        writeFile(path, contents);
        // Has to come before the constructor, because the file is read there. It is a check as
        // well as a filter: Qt Test fails the test when the expected message does not arrive.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^UserDefaults: .*moved to .*defaults\\.plist\\.corrupt-")));
        UserDefaults defaults(path);
        // There is no last good copy beside the file in this test, so nothing can take its place.
        // damagedFileGivesWayToItsLastGoodCopy covers the case with one.
        QVERIFY(defaults.dictionaryRepresentation().isEmpty());

        const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("defaults.plist.corrupt-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QFile kept(dir.filePath(aside.first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // Compared byte for byte, so the file is kept as it was found and not as something parsed
        // and written out again.
        QCOMPARE(kept.readAll(), contents);

        // With the damaged file out of the way its path is free, and the defaults can be saved
        // there as usual.
        defaults.setObject(QStringLiteral("fresh"), QStringLiteral("k"));
        QVERIFY(defaults.synchronizeAndWait());
        QCOMPARE(UserDefaults(path).stringForKey(QStringLiteral("k")), QStringLiteral("fresh"));
    }

    void valuesThatAreNoPropertyListAreRefused()
    {
        QTemporaryDir dir;
        UserDefaults defaults(dir.filePath(QStringLiteral("d.plist")));
        defaults.setObject(QStringLiteral("kept"), QStringLiteral("k"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^UserDefaults: \"k\" was not stored")));
        // A URL is no property list type. The refusal leaves the earlier value in place instead of
        // removing the key, which is what an invalid QVariant would have done.
        defaults.setObject(QUrl(QStringLiteral("http://bbs.molan.test/")), QStringLiteral("k"));
        QCOMPARE(defaults.stringForKey(QStringLiteral("k")), QStringLiteral("kept"));
    }

    void typedGettersConvert_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("asString");
        QTest::addColumn<bool>("asBool");
        QTest::addColumn<qint64>("asInteger");
        QTest::addColumn<double>("asDouble");
        QTest::newRow("integer") << QVariant(qint64(42)) << QStringLiteral("42") << true << qint64(42) << 42.0;
        // The integer getter drops the fraction: 2.5 gives 2, not 3.
        QTest::newRow("real") << QVariant(2.5) << QStringLiteral("2.5") << true << qint64(2) << 2.5;
        // A flag reads as the text "1" and not "true", which differs from what QVariant's own
        // conversion of a bool gives.
        QTest::newRow("flag") << QVariant(true) << QStringLiteral("1") << true << qint64(1) << 1.0;
        // The getters judge a text independently of each other: "YES" is true as a flag, yet holds
        // no digits and so is 0 as a number.
        QTest::newRow("text YES") << QVariant(QStringLiteral("YES")) << QStringLiteral("YES") << true << qint64(0) << 0.0;
        // The blanks around the number do not keep it from being read as 12, but the string getter
        // returns them untouched.
        QTest::newRow("text number") << QVariant(QStringLiteral(" 12 ")) << QStringLiteral(" 12 ") << true << qint64(12) << 12.0;
        // A text of zeros is false even with a sign and more than one digit. A simple comparison
        // with "0" would get this row wrong.
        QTest::newRow("text zero") << QVariant(QStringLiteral("-00")) << QStringLiteral("-00") << false << qint64(0) << 0.0;
        QTest::newRow("text no") << QVariant(QStringLiteral("no")) << QStringLiteral("no") << false << qint64(0) << 0.0;
        // Data is not turned into text or a number, even when its bytes could be read as a letter:
        // each getter gives the same as for a missing key.
        QTest::newRow("data") << QVariant(QByteArray("x")) << QString() << false << qint64(0) << 0.0;
        QTest::newRow("missing") << QVariant() << QString() << false << qint64(0) << 0.0;
    }
    void typedGettersConvert()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, asString);
        QFETCH(bool, asBool);
        QFETCH(qint64, asInteger);
        QFETCH(double, asDouble);
        QTemporaryDir dir;
        UserDefaults defaults(dir.filePath(QStringLiteral("d.plist")));
        defaults.setObject(stored, QStringLiteral("k"));
        QCOMPARE(defaults.stringForKey(QStringLiteral("k")), asString);
        // Checked apart because QString compares a null string equal to an empty one. This is what
        // tells "no text here" from "an empty text".
        QCOMPARE(defaults.stringForKey(QStringLiteral("k")).isNull(), asString.isNull());
        QCOMPARE(defaults.boolForKey(QStringLiteral("k")), asBool);
        QCOMPARE(defaults.integerForKey(QStringLiteral("k")), asInteger);
        QCOMPARE(defaults.doubleForKey(QStringLiteral("k")), asDouble);
        // None of the rows stores a list or a dictionary, so these two getters have to come back
        // empty for each of them instead of wrapping the single value.
        QVERIFY(defaults.arrayForKey(QStringLiteral("k")).isEmpty());
        QVERIFY(defaults.dictionaryForKey(QStringLiteral("k")).isEmpty());
    }

    void storedFilesTellMissingFromUnreadable_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("errorNumber");
        QTest::addColumn<bool>("permissionDenied");
        QTest::newRow("missing") << "missing" << int(StoredFile::Outcome::Missing) << ENOENT << false;
        // No bytes, but no failure either. The caller decides what an empty file means:
        // UserDefaults treats one as damaged, as damagedFileGivesWayToItsLastGoodCopy shows.
        QTest::newRow("empty") << "empty" << int(StoredFile::Outcome::Read) << 0 << false;
        QTest::newRow("a folder in its place") << "folder" << int(StoredFile::Outcome::Unreadable) << EISDIR << false;
        QTest::newRow("mode 000") << "mode 000" << int(StoredFile::Outcome::Unreadable) << EACCES << true;
        // Nothing can exist below a regular file, yet this counts as unreadable and not as
        // missing. Missing is kept for ENOENT, so that an odd path is not taken for a first start.
        QTest::newRow("under a file") << "under a file" << int(StoredFile::Outcome::Unreadable) << ENOTDIR << false;
    }
    void storedFilesTellMissingFromUnreadable()
    {
        QFETCH(QString, kind);
        QFETCH(int, outcome);
        QFETCH(int, errorNumber);
        QFETCH(bool, permissionDenied);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("stored"));
        if (kind == QLatin1String("empty") || kind == QLatin1String("mode 000"))
            writeFile(path, QByteArray());
        if (kind == QLatin1String("mode 000"))
            QVERIFY(QFile::setPermissions(path, {}));
        if (kind == QLatin1String("folder"))
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("stored")));
        if (kind == QLatin1String("under a file")) {
            writeFile(path, "plain");
            // The path now leads through the regular file just written, as if that were a folder.
            // The system answers ENOTDIR.
            path += QStringLiteral("/inside");
        }
        // Root would read the file in spite of mode 000. The power is given up after the setup and
        // on this thread, which is the one that does the read; the check below stops the test
        // where modes still do not bind.
        WithoutFileAccessOverride modes;
        QVERIFY(modes.modesBind());
        const StoredFile::Contents contents = StoredFile::read(path);
        QCOMPARE(int(contents.outcome), outcome);
        QCOMPARE(contents.errorNumber, errorNumber);
        QCOMPARE(contents.permissionDenied(), permissionDenied);
        QVERIFY(contents.bytes.isEmpty());
        // The error text begins with the path followed by a colon, so a message shown to the user
        // or put in the loss report names the file without more help.
        if (errorNumber)
            QVERIFY2(contents.errorText.startsWith(path + QStringLiteral(": ")), qPrintable(contents.errorText));
    }

    void unreadableFileIsLeftAloneAndItsLastGoodCopyRead_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("permission denied") << false;
        QTest::newRow("a folder in its place") << true;
    }
    void unreadableFileIsLeftAloneAndItsLastGoodCopyRead()
    {
        QFETCH(bool, folder);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("defaults.plist"));
        {
            // One save by a real object leaves both the file and its last good copy, which is the
            // starting point the rest of the test relies on.
            UserDefaults defaults(path);
            defaults.setObject(QStringLiteral("kept"), QStringLiteral("k"));
            QVERIFY(defaults.synchronizeAndWait());
        }
        const QByteArray backup = readFile(path + QStringLiteral(".bak"));
        // readFile() gives empty bytes for a missing file too. Without this check the comparison
        // at the end could hold between two copies that were never there.
        QVERIFY(!backup.isEmpty());
        QByteArray before;
        if (folder) {
            QVERIFY(QFile::remove(path));
            // The inner folder makes the one standing in for the file non-empty, so that it cannot
            // be removed as an empty folder.
            QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("defaults.plist/inside")));
        } else {
            before = readFile(path);
            QVERIFY(QFile::setPermissions(path, {}));
        }
        const qsizetype lossesBefore = StorageLossReport::shared().all().size();
        {
            // Lives as long as the defaults object below and gives up the override on this thread,
            // so the load meets the file's mode as an ordinary user's would.
            WithoutFileAccessOverride modes;
            QVERIFY(modes.modesBind());
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^UserDefaults: .*defaults\\.plist: .*left as it is")));
            UserDefaults defaults(path);
            QVERIFY(!defaults.isWritable());
            QCOMPARE(defaults.stringForKey(QStringLiteral("k")), QStringLiteral("kept"));
            defaults.setObject(QStringLiteral("changed"), QStringLiteral("k"));
            // The change is refused for the disk but stays in memory, as the next check shows: the
            // program goes on with the new value for this run, while neither stored file is
            // touched.
            QVERIFY(!defaults.synchronize());
            QCOMPARE(defaults.stringForKey(QStringLiteral("k")), QStringLiteral("changed"));
        }
        // Byte for byte as it was, not renamed, and the last good copy as it was.
        QCOMPARE(QFileInfo(path).isDir(), folder);
        if (!folder) {
            QCOMPARE(fileMode(path), 0);
            QCOMPARE(readFile(path), before);
        }
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*.corrupt-*")}, QDir::AllEntries), QStringList());
        QCOMPARE(readFile(path + QStringLiteral(".bak")), backup);

        const QList<StorageLossReport::Loss> losses = StorageLossReport::shared().all().mid(lossesBefore);
        QCOMPARE(losses.size(), 1);
        QCOMPARE(losses.first().item, QStringLiteral("defaults.plist"));
        QCOMPARE(losses.first().kind, StorageLossReport::Loss::Kind::Unreadable);
        // No place is named because nothing was moved: the file still stands at its own path.
        // keptAt belongs to damage, where the contents were read and found bad.
        QVERIFY(losses.first().keptAt.isNull());
        QVERIFY(losses.first().restoredFromBackup);
        // Tells the user that changes of this run will not last, which follows from isWritable()
        // being false.
        QVERIFY(losses.first().notSaved);
    }

    void damagedFileGivesWayToItsLastGoodCopy_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("truncated XML") << QByteArray("<?xml version=\"1.0\"?><plist><dict><key>a</key><str");
        QTest::newRow("garbage") << QByteArray("\x00\x01\x02 not a property list", 23);
        // An empty defaults file counts as damaged. Taking it for an empty dictionary would start
        // the user with nothing although a good copy stands beside it.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("a list, not a dictionary") << PropertyList::toXml(QVariantList{1, 2});
    }
    void damagedFileGivesWayToItsLastGoodCopy()
    {
        QFETCH(QByteArray, contents);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("defaults.plist"));
        {
            // Two saves with different values. The test expects "latest" back, so the copy must
            // follow the file with each save; a copy that lagged one save behind would bring back
            // "first".
            UserDefaults defaults(path);
            defaults.setObject(QStringLiteral("first"), QStringLiteral("k"));
            QVERIFY(defaults.synchronizeAndWait());
            defaults.setObject(QStringLiteral("latest"), QStringLiteral("k"));
            QVERIFY(defaults.synchronizeAndWait());
        }
        writeFile(path, contents);
        const qsizetype lossesBefore = StorageLossReport::shared().all().size();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^UserDefaults: .*moved to .*last good copy takes its place")));
        {
            UserDefaults defaults(path);
            QCOMPARE(defaults.stringForKey(QStringLiteral("k")), QStringLiteral("latest"));
        }
        const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("defaults.plist.corrupt-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        // The damaged bytes are kept even though the copy replaced them, since they may still hold
        // changes that somebody could recover by hand.
        QCOMPARE(readFile(dir.filePath(aside.first())), contents);
        // The file is back as it was last written.
        QCOMPARE(PropertyList::readFile(path).toMap().value(QStringLiteral("k")).toString(), QStringLiteral("latest"));
        QCOMPARE(fileMode(path), 0600);

        const QList<StorageLossReport::Loss> losses = StorageLossReport::shared().all().mid(lossesBefore);
        QCOMPARE(losses.size(), 1);
        QCOMPARE(losses.first().kind, StorageLossReport::Loss::Kind::Damaged);
        QCOMPARE(losses.first().keptAt, dir.filePath(aside.first()));
        QVERIFY(losses.first().restoredFromBackup);
        // Unlike an unreadable file, a damaged one is moved out of the way, so later changes can
        // be saved and the user is not told otherwise.
        QVERIFY(!losses.first().notSaved);
    }

    void aDamagedValueIsCopiedAsideAndTheOthersKept_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QByteArray>("copy");
        QTest::newRow("damaged archive") << QVariant(QByteArray("<plist><dict><key>$root")) << QByteArray("<plist><dict><key>$root");
        // An archive is never empty, so empty data is damage too. The file kept aside is then
        // empty as well, and the mode check further down is what proves that it exists, as
        // fileMode() gives -1 for a missing file.
        QTest::newRow("empty data") << QVariant(QByteArray()) << QByteArray();
        // A text has no raw bytes to copy, so it is kept aside as a property list of its own.
        QTest::newRow("a text, not an archive") << QVariant(QStringLiteral("x")) << PropertyList::toXml(QStringLiteral("x"));
    }
    void aDamagedValueIsCopiedAsideAndTheOthersKept()
    {
        QFETCH(QVariant, value);
        QFETCH(QByteArray, copy);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("defaults.plist"));
        UserDefaults defaults(path);
        // Stored without complaint, because each of these is a legal property list value. Whether
        // it is a sound archive shows only when somebody reads it as one.
        defaults.setObject(value, QStringLiteral("favoriesList"));
        defaults.setObject(QStringLiteral("kept"), QStringLiteral("other"));
        QVERIFY(defaults.synchronizeAndWait());

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^UserDefaults: \"favoriesList\" could not be read \\(why\\); it was copied to ")));
        // Called directly here, with a reason of the test's own that has to turn up in the
        // warning. In aDamagedValueGivesWayToItsLastGoodCopy readValue() reaches a like outcome by
        // itself.
        const QString aside = defaults.setAsideDamagedValue(QStringLiteral("favoriesList"), QStringLiteral("why"));
        QVERIFY(aside.startsWith(path + QStringLiteral(".favoriesList.corrupt-")));
        QCOMPARE(readFile(aside), copy);
        QCOMPARE(fileMode(aside), 0600);
        // Setting the value aside takes it out of the defaults. The removal reaches the file with
        // this save, and the other key must come through it unchanged.
        QVERIFY(defaults.synchronizeAndWait());
        UserDefaults reread(path);
        QVERIFY(!reread.objectForKey(QStringLiteral("favoriesList")).isValid());
        QCOMPARE(reread.stringForKey(QStringLiteral("other")), QStringLiteral("kept"));
        const StorageLossReport::Loss loss = StorageLossReport::shared().all().last();
        QCOMPARE(loss.item, QStringLiteral("favoriesList"));
        QCOMPARE(loss.keptAt, aside);
    }

    // Anything but a regular file in the defaults' place is unreadable and left as it is: the read
    // neither blocks (a named pipe) nor runs without end (/dev/zero), the values come from the last
    // good copy, and nothing is written over either file.
    void strangeFilesAreLeftAlone_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");   // the end of the recorded reason
        QTest::newRow("named pipe") << "named pipe" << "not a regular file (a named pipe)";
        // The kind of the file decides and not how its data behaves: this row and the next give
        // the same reason, although one never ends and the other ends at once.
        QTest::newRow("endless file") << "endless file" << "not a regular file (a device)";
        QTest::newRow("device") << "device" << "not a regular file (a device)";
        QTest::newRow("socket") << "socket" << "not a regular file (a socket)";
        QTest::newRow("oversized file") << "oversized file" << "larger than 16 MiB";
    }
    void strangeFilesAreLeftAlone()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("defaults.plist"));
        // The file is written and then removed to make room for the strange one. What counts is
        // the copy, which is where the value "kept" has to come from.
        writeBoth(path, {}, {{QStringLiteral("k"), QStringLiteral("kept")}});
        QVERIFY(QFile::remove(path));
        QVERIFY2(makeStrangeFile(kind, path), qPrintable(kind));
        const QString before = describe(path);
        const QByteArray backup = readFile(path + QStringLiteral(".bak"));

        bool blocked = false;
        // Tried on another thread before any UserDefaults is built. Its constructor reads the file
        // on the test's own thread, where a blocking read would hang the whole run.
        const StoredFile::Contents contents = readWithoutHanging(path, &blocked);
        QVERIFY2(!blocked, "the read blocked");
        QCOMPARE(contents.outcome, StoredFile::Outcome::Unreadable);
        QVERIFY(contents.bytes.isEmpty());
        QCOMPARE(contents.errorText, path + QStringLiteral(": ") + reason);
        QString error;
        QVERIFY(!PropertyList::readFile(path, &error).isValid());
        // The property list layer passes on the reason of the layer below word for word. The loss
        // report is held to the same text further down, so the user gets the one real cause.
        QCOMPARE(error, contents.errorText);

        const qsizetype lossesBefore = StorageLossReport::shared().all().size();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^UserDefaults: .*left as it is")));
        {
            UserDefaults defaults(path);
            QVERIFY(!defaults.isWritable());
            QCOMPARE(defaults.stringForKey(QStringLiteral("k")), QStringLiteral("kept"));
            defaults.setObject(QStringLiteral("changed"), QStringLiteral("k"));
            QVERIFY(!defaults.synchronize());
        }
        // Compared after the object is gone, so neither synchronize() nor the destructor may have
        // put a regular file in the place of the pipe, link or socket.
        QCOMPARE(describe(path), before);
        QCOMPARE(readFile(path + QStringLiteral(".bak")), backup);
        QCOMPARE(entries(dir.path(), QStringLiteral("*.corrupt-*")), QStringList());
        const QList<StorageLossReport::Loss> losses = lossesSince(lossesBefore);
        QCOMPARE(losses.size(), 1);
        QCOMPARE(losses.first().kind, StorageLossReport::Loss::Kind::Unreadable);
        QCOMPARE(losses.first().reason, contents.errorText);
        QVERIFY(losses.first().restoredFromBackup);
        QVERIFY(losses.first().notSaved);
    }

    // A value whose reader cannot read it gives way to the last good copy's value when that reads;
    // what could not be read is kept aside byte for byte, and the copy follows the value only once
    // nothing of it can be lost.
    void aDamagedValueGivesWayToItsLastGoodCopy_data()
    {
        QTest::addColumn<QByteArray>("inFile");
        QTest::addColumn<QByteArray>("inBackup");     // empty: the copy holds no such value
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("name");            // what the reader ends with
        QTest::addColumn<QStringList>("keptAside");   // the values kept aside, file's first
        const QByteArray good = archiveNamed(QStringLiteral("收藏的帖子"));
        // Half of a real archive, cut wherever the middle falls, stands for a value that was once
        // sound. It differs from the garbage below, which lets the rows tell the file's value from
        // the copy's.
        const QByteArray truncated = good.left(good.size() / 2);
        const QByteArray garbage("\x00\x13\x37 not an archive", 19);
        // Here and below the kept bytes are listed in base64, because they hold zero bytes and
        // cut-off text that would not come through a QString unharmed or show in a failure
        // message.
        QTest::newRow("damaged, a good copy") << truncated << good << int(UserDefaults::ValueRead::RestoredFromBackup)
                                              << "收藏的帖子" << QStringList{QString::fromLatin1(truncated.toBase64())};
        QTest::newRow("damaged, no copy") << truncated << QByteArray() << int(UserDefaults::ValueRead::Lost) << ""
                                          << QStringList{QString::fromLatin1(truncated.toBase64())};
        // The copy holds the very same bytes as the file, so one file kept aside is enough for
        // both.
        QTest::newRow("damaged, the copy damaged alike") << truncated << truncated << int(UserDefaults::ValueRead::Lost) << ""
                                                         << QStringList{QString::fromLatin1(truncated.toBase64())};
        QTest::newRow("damaged, the copy damaged otherwise")
            << truncated << garbage << int(UserDefaults::ValueRead::Lost) << ""
            << QStringList{QString::fromLatin1(truncated.toBase64()), QString::fromLatin1(garbage.toBase64())};
        // The copy is not consulted when the file's own value reads, so its damage is neither kept
        // aside nor reported. The next save replaces it with the sound value.
        QTest::newRow("sound") << good << truncated << int(UserDefaults::ValueRead::Read) << "收藏的帖子" << QStringList();
    }
    void aDamagedValueGivesWayToItsLastGoodCopy()
    {
        QFETCH(QByteArray, inFile);
        QFETCH(QByteArray, inBackup);
        QFETCH(int, outcome);
        QFETCH(QString, name);
        QFETCH(QStringList, keptAside);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("defaults.plist"));
        const QString other = QStringLiteral("other");
        QVariantMap backup{{other, QStringLiteral("kept")}};
        if (!inBackup.isEmpty())
            backup.insert(QStringLiteral("favoriesList"), inBackup);
        writeBoth(path, {{QStringLiteral("favoriesList"), inFile}, {other, QStringLiteral("kept")}}, backup);

        const qsizetype lossesBefore = StorageLossReport::shared().all().size();
        // Expected for the failing rows alone, since Qt Test would fail the sound row for a
        // message that never came.
        if (outcome != int(UserDefaults::ValueRead::Read))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^UserDefaults: \"favoriesList\" could not be read")));
        UserDefaults defaults(path);
        QString read;
        // The load itself finds nothing wrong, as both files are sound property lists. The damage
        // comes to light here, when the reader is handed the value.
        QCOMPARE(int(defaults.readValue(QStringLiteral("favoriesList"), recordReader(&read))), outcome);
        QCOMPARE(read, name);

        QStringList aside;
        for (const QString &entry : entries(dir.path(), QStringLiteral("*favoriesList.corrupt-*"))) {
            // The file's own value first, then the copy's.
            const QString kept = QString::fromLatin1(readFile(dir.filePath(entry)).toBase64());
            // The names come sorted, so "defaults.plist.bak.…" is met before
            // "defaults.plist.favoriesList.…". Putting the file's own value in front brings them
            // into the order the rows list them in.
            entry.startsWith(QStringLiteral("defaults.plist.bak.")) ? aside.append(kept) : aside.prepend(kept);
            QCOMPARE(fileMode(dir.filePath(entry)), 0600);
        }
        QCOMPARE(aside, keptAside);

        // After a save both files hold what now reads, and nothing else changed.
        defaults.setObject(QStringLiteral("later"), QStringLiteral("change"));
        QVERIFY(defaults.synchronizeAndWait());
        for (const QString &file : {path, path + QStringLiteral(".bak")}) {
            const QVariantMap values = PropertyList::readFile(file).toMap();
            QCOMPARE(values.value(other).toString(), QStringLiteral("kept"));
            QString again;
            // The same reader is run on what was stored. For a lost value the key is gone and the
            // reader gets empty bytes, which it has to refuse; `read` serves merely as the place
            // for the error text here.
            const bool reads = recordReader(&again)(values.value(QStringLiteral("favoriesList")), &read);
            QCOMPARE(reads, !name.isEmpty());
            // A lost value is gone from the copy as well. Both versions were kept aside first, so
            // this removes nothing that does not exist elsewhere.
            QCOMPARE(values.contains(QStringLiteral("favoriesList")), !name.isEmpty());
        }
        const QList<StorageLossReport::Loss> losses = lossesSince(lossesBefore);
        if (outcome == int(UserDefaults::ValueRead::Read)) {
            QVERIFY(losses.isEmpty());
            return;
        }
        QCOMPARE(losses.size(), 1);
        QCOMPARE(losses.first().item, QStringLiteral("favoriesList"));
        QCOMPARE(losses.first().restoredFromBackup, outcome == int(UserDefaults::ValueRead::RestoredFromBackup));
        QVERIFY(losses.first().keptAt.startsWith(path + QStringLiteral(".favoriesList.corrupt-")));
        // Both values kept aside: the user hears of both places.
        if (keptAside.size() == 2)
            QVERIFY(losses.first().backupKeptAt.startsWith(path + QStringLiteral(".bak.favoriesList.corrupt-")));
        else
            QVERIFY(losses.first().backupKeptAt.isNull());
    }

    // A value of the copy that could not be read back nor kept aside stays in the copy: the
    // damaged value's removal from the file does not count as reading it.
    void aCopysValueThatCouldNotBeKeptStaysInTheCopy()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("defaults.plist"));
        const QByteArray good = archiveNamed(QStringLiteral("收藏的帖子"));
        const QByteArray inFile = good.left(good.size() / 2);
        // Differs from the file's value, so it has to be kept aside in a file of its own, and that
        // is the write made to fail below.
        const QByteArray inCopy("\x00\x13\x37 not an archive", 19);
        writeBoth(path, {{QStringLiteral("favoriesList"), inFile}}, {{QStringLiteral("favoriesList"), inCopy}});
        UserDefaults defaults(path);
        {
            // Matches the copy's kept-aside file alone. The file's own damaged value goes to a
            // name without ".bak" and is still kept, so just one of the two is at risk.
            FailingWrites failing(QStringLiteral(".bak.favoriesList.corrupt-"), EIO);
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^UserDefaults: \"favoriesList\" could not be read")));
            QString read;
            QCOMPARE(defaults.readValue(QStringLiteral("favoriesList"), recordReader(&read)), UserDefaults::ValueRead::Lost);
        }
        // In memory the key is gone, which to a simple save would look like a deliberate removal
        // to be carried over to the copy.
        QVERIFY(!defaults.objectForKey(QStringLiteral("favoriesList")).isValid());
        defaults.setObject(QStringLiteral("later"), QStringLiteral("change"));
        QVERIFY(defaults.synchronizeAndWait());
        const QVariantMap copy = PropertyList::readFile(path + QStringLiteral(".bak")).toMap();
        // The copy was written by this save, as the new key on the next line proves, and still
        // holds the value that has no other place. Dropping it would have destroyed its last
        // bytes.
        QCOMPARE(copy.value(QStringLiteral("favoriesList")).toByteArray(), inCopy);
        QCOMPARE(copy.value(QStringLiteral("change")).toString(), QStringLiteral("later"));
        QVERIFY(!PropertyList::readFile(path).toMap().contains(QStringLiteral("favoriesList")));
    }

    // The file missing beside its last good copy (a restore a full disk or a kill cut short, a
    // cleaner): the copy's values come back, the file is written from them and the user is told;
    // the copy itself is never written over with fewer values. A damaged copy is kept aside.
    void aMissingFileGivesWayToItsLastGoodCopy_data()
    {
        QTest::addColumn<QByteArray>("copy");   // empty: none
        QTest::addColumn<bool>("restored");
        QTest::addColumn<QStringList>("told");
        QVariantMap values;
        // Twenty archives and not one value, so that a restore which brought back only a part
        // would show in the comparison of the whole dictionary.
        for (int i = 0; i < 20; ++i)
            values.insert(QStringLiteral("key%1").arg(i), archiveNamed(QStringLiteral("帖子 %1").arg(i)));
        QTest::newRow("a good copy") << PropertyList::toXml(values) << true << QStringList{"defaults.plist"};
        QTest::newRow("a damaged copy") << QByteArray("<?xml version=\"1.0\"?><plist><dict><key>a</key><str") << false
                                        << QStringList{"defaults.plist.bak"};
        // A sound copy without values has nothing to bring back. It is handled like a first start:
        // no restore, no warning and no entry in the loss report.
        QTest::newRow("an empty copy") << PropertyList::toXml(QVariantMap()) << false << QStringList();
        QTest::newRow("no copy") << QByteArray() << false << QStringList();
    }
    void aMissingFileGivesWayToItsLastGoodCopy()
    {
        QFETCH(QByteArray, copy);
        QFETCH(bool, restored);
        QFETCH(QStringList, told);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("defaults.plist"));
        if (!copy.isEmpty())
            writeFile(path + QStringLiteral(".bak"), copy);
        const qsizetype lossesBefore = StorageLossReport::shared().all().size();
        if (restored)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^UserDefaults: .*defaults\\.plist is missing; its last good copy takes its place$")));
        else if (!told.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^UserDefaults: the last good copy is damaged .* moved to ")));
        UserDefaults defaults(path);
        // Parsed from the row's own bytes and not read back from the disk, so the expectation does
        // not depend on what the defaults did to the files.
        const QVariantMap expected = restored ? PropertyList::read(copy).toMap() : QVariantMap();
        QCOMPARE(defaults.dictionaryRepresentation(), expected);
        QStringList items;
        for (const StorageLossReport::Loss &loss : lossesSince(lossesBefore))
            items.append(loss.item);
        // Compares the whole list, so a loss too many fails the test as surely as a missing one.
        // The damaged copy is reported under its own name, with ".bak".
        QCOMPARE(items, told);
        if (restored) {
            const StorageLossReport::Loss loss = lossesSince(lossesBefore).first();
            QCOMPARE(loss.kind, StorageLossReport::Loss::Kind::Missing);
            QVERIFY(loss.restoredFromBackup);
            // For a missing file there is no system error to quote, so the reason is the path that
            // was looked for.
            QCOMPARE(loss.reason, path);
        }

        // A change of this run lands in both files; nothing of the copy is lost on the way.
        defaults.setObject(QStringLiteral("new"), QStringLiteral("change"));
        QVERIFY(defaults.synchronizeAndWait());
        QVariantMap now = expected;
        now.insert(QStringLiteral("change"), QStringLiteral("new"));
        QCOMPARE(PropertyList::readFile(path).toMap(), now);
        QCOMPARE(PropertyList::readFile(path + QStringLiteral(".bak")).toMap(), now);
        const QStringList aside = entries(dir.path(), QStringLiteral("defaults.plist.bak.corrupt-*"));
        // Just the damaged copy is moved aside. A good or an empty one stays in place and is
        // brought up to date by the save above.
        QCOMPARE(aside.size(), told == QStringList{"defaults.plist.bak"} ? 1 : 0);
        if (!aside.isEmpty())
            QCOMPARE(readFile(dir.filePath(aside.first())), copy);
    }

    // What a write cut short by a kill left beside the file and its copy goes when they are read.
    void leftoversOfAnInterruptedWriteAreRemoved()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("defaults.plist"));
        writeBoth(path, {{QStringLiteral("k"), QStringLiteral("v")}}, {{QStringLiteral("k"), QStringLiteral("v")}});
        // Two names belong to the defaults file and to its copy. The third has the same ending but
        // belongs to another file, so a cleanup that went by the ending alone would wrongly take
        // it.
        for (const QString &name : {QStringLiteral("defaults.plist.tmp-Ab12Cd"), QStringLiteral("defaults.plist.bak.tmp-x9Y8z7"),
                                    QStringLiteral("other.plist.tmp-Ab12Cd")})
            writeFile(dir.filePath(name), QByteArray(4096, 'x'));
        UserDefaults defaults(path);
        QCOMPARE(defaults.stringForKey(QStringLiteral("k")), QStringLiteral("v"));
        // Listed with hidden and system entries so that no leftover can escape. No change was made
        // and no save asked for, so reading the files was enough to clear the leftovers.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList({"defaults.plist", "defaults.plist.bak", "other.plist.tmp-Ab12Cd"}));
    }

    // Saves that come before a damaged archive is read back (other keys change first) leave the
    // last good copy's archive as it was, so that it can still stand in when the archive is read.
    void theLastGoodCopyKeepsAnArchiveNotYetReadBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("defaults.plist"));
        const QByteArray good = archiveNamed(QStringLiteral("收藏的帖子"));
        const QByteArray damaged = good.left(good.size() / 2);
        writeBoth(path, {{QStringLiteral("favoriesList"), damaged}}, {{QStringLiteral("favoriesList"), good}});
        {
            UserDefaults defaults(path);
            // A different key is changed, and favoriesList is deliberately not read. At this point
            // nothing has found out that the file's value is damaged.
            defaults.setObject(QStringLiteral("g"), QStringLiteral("MolanWindowGeometry"));
            QVERIFY(defaults.synchronizeAndWait());
            const QVariantMap backup = PropertyList::readFile(path + QStringLiteral(".bak")).toMap();
            // The save brings the new key into the copy but does not carry over a value that has
            // not been read successfully. Copying the whole dictionary would have replaced the
            // good archive with the damaged one.
            QCOMPARE(backup.value(QStringLiteral("favoriesList")).toByteArray(), good);
            QCOMPARE(backup.value(QStringLiteral("MolanWindowGeometry")).toString(), QStringLiteral("g"));
            QCOMPARE(PropertyList::readFile(path).toMap().value(QStringLiteral("favoriesList")).toByteArray(), damaged);
        }
        // A later run still finds the good copy.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^UserDefaults: \"favoriesList\" could not be read")));
        // Made after the first object has gone, so what it finds comes from the stored files and
        // not from anything the earlier object knew.
        UserDefaults defaults(path);
        QString read;
        QCOMPARE(defaults.readValue(QStringLiteral("favoriesList"), recordReader(&read)), UserDefaults::ValueRead::RestoredFromBackup);
        QCOMPARE(read, QStringLiteral("收藏的帖子"));
    }

    // Both the file and its last good copy damaged: each is moved aside as it was, the defaults
    // start empty, and fresh files take their places.
    void bothFilesDamagedAreBothKept()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("defaults.plist"));
        const QByteArray file("<?xml version=\"1.0\"?><plist><dict><key>a</key><str");
        const QByteArray backup("\x00\x01\x02 not a property list", 23);
        writeFile(path, file);
        writeFile(path + QStringLiteral(".bak"), backup);
        const qsizetype lossesBefore = StorageLossReport::shared().all().size();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^UserDefaults: .*moved to .*defaults start empty")));
        // The second warning is about the copy itself. The file has to be found damaged first, as
        // the order of the two losses at the end shows.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^UserDefaults: the last good copy is damaged .* moved to ")));
        UserDefaults defaults(path);
        QVERIFY(defaults.dictionaryRepresentation().isEmpty());
        defaults.setObject(QStringLiteral("fresh"), QStringLiteral("k"));
        QVERIFY(defaults.synchronizeAndWait());

        const QStringList fileAside = entries(dir.path(), QStringLiteral("defaults.plist.corrupt-*"));
        const QStringList backupAside = entries(dir.path(), QStringLiteral("defaults.plist.bak.corrupt-*"));
        QCOMPARE(fileAside.size(), 1);
        QCOMPARE(backupAside.size(), 1);
        QCOMPARE(readFile(dir.filePath(fileAside.first())), file);
        QCOMPARE(readFile(dir.filePath(backupAside.first())), backup);
        // One save gives both paths a sound file again, so the defaults have a last good copy from
        // the first change on.
        for (const QString &fresh : {path, path + QStringLiteral(".bak")})
            QCOMPARE(PropertyList::readFile(fresh).toMap().value(QStringLiteral("k")).toString(), QStringLiteral("fresh"));

        const QList<StorageLossReport::Loss> losses = lossesSince(lossesBefore);
        QCOMPARE(losses.size(), 2);
        QCOMPARE(losses.at(0).item, QStringLiteral("defaults.plist"));
        QCOMPARE(losses.at(0).keptAt, dir.filePath(fileAside.first()));
        QVERIFY(!losses.at(0).restoredFromBackup);
        // The copy has an entry of its own with its own place, so the user can find both sets of
        // damaged contents.
        QCOMPARE(losses.at(1).item, QStringLiteral("defaults.plist.bak"));
        QCOMPARE(losses.at(1).keptAt, dir.filePath(backupAside.first()));
    }

    // A write that fails leaves the file and its last good copy byte for byte, is recorded once
    // with the system's reason, and is tried again until the disk takes it.
    void aFailedWriteLosesNothingAndIsTriedAgain_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("errorNumber");
        // Each row pairs a condition with the error number the system gives for it, and the report
        // must repeat that number. Neither is made up by the seam, so the real write path is
        // exercised.
        QTest::newRow("read-only folder") << "read-only folder" << EACCES;
        QTest::newRow("no room for the file") << "file size limit" << EFBIG;
    }
    void aFailedWriteLosesNothingAndIsTriedAgain()
    {
        QFETCH(QString, failure);
        QFETCH(int, errorNumber);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("defaults.plist"));
        QVariantMap values;
        // Enough values that half the file's size is a limit the new contents cannot fit, while a
        // part of them could still be written before the failure.
        for (int i = 0; i < 50; ++i)
            values.insert(QStringLiteral("key%1").arg(i), QStringLiteral("value %1").arg(i));
        writeBoth(path, values, values);
        const QByteArray file = readFile(path);
        const QByteArray backup = readFile(path + QStringLiteral(".bak"));
        // The names in the folder are noted too, so a temporary file left by a failed write would
        // show.
        const QStringList before = entries(dir.path(), QStringLiteral("*"));

        UserDefaults defaults(path);
        QSignalSpy saves(&defaults, &UserDefaults::saved);
        const qsizetype lossesBefore = StorageLossReport::shared().all().size();
        // Declared outside the inner block, unlike the size limit. The writer's thread gives its
        // power back at a write, so the object must still be alive when the retry comes.
        std::optional<WriterWithoutFileAccessOverride> modes;
        {
            std::optional<FileSizeLimit> limit;
            if (failure == QLatin1String("read-only folder")) {
                // Without the write permission no file can be created, renamed or removed in the
                // folder, while the files in it can still be read and compared.
                QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
                modes.emplace();
            } else {
                limit.emplace(rlim_t(file.size() / 2));
                QVERIFY(limit->isSet());
            }
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^StoredFileWriter: could not write .*defaults\\.plist: ")));
            defaults.setObject(QStringLiteral("changed"), QStringLiteral("key1"));
            // Waits until the write was tried and reports that it failed. An answer given before
            // the writer got to it could not tell.
            QVERIFY(!defaults.synchronizeAndWait());
            // Asked after the first write, because the flag is set on the writer's thread while
            // that write passes the seam.
            if (modes)
                QVERIFY(modes->modesBind());
            // A second change and a second failure. The report must still hold a single entry
            // below, so a full disk does not tell the user the same thing again with each change.
            defaults.setObject(QStringLiteral("changed again"), QStringLiteral("key2"));
            QVERIFY(!defaults.synchronizeAndWait());

            QCOMPARE(readFile(path), file);
            QCOMPARE(readFile(path + QStringLiteral(".bak")), backup);
            // The folder lists the same names as before, so a write that failed halfway has
            // cleaned up after itself.
            QCOMPARE(entries(dir.path(), QStringLiteral("*")), before);
            const QList<StorageLossReport::Loss> losses = lossesSince(lossesBefore);
            QCOMPARE(losses.size(), 1);
            QCOMPARE(losses.first().item, QStringLiteral("defaults.plist"));
            QCOMPARE(losses.first().kind, StorageLossReport::Loss::Kind::NotWritten);
            QCOMPARE(losses.first().errorNumber, errorNumber);
            QCOMPARE(losses.first().reason, path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errorNumber)));
            QVERIFY(losses.first().notSaved);
            // The signal stands for values that are on the disk, so a failed attempt must not send
            // it.
            QCOMPARE(saves.count(), 0);
            // What reads back is what was saved, however the disk is.
            QCOMPARE(UserDefaults(path).stringForKey(QStringLiteral("key2")), QStringLiteral("changed again"));
        }
        // This merely sets the flag; the writer's thread acts on it when it next writes. The size
        // limit of the other row has already gone with the block above.
        if (modes)
            modes->lift();
        // Room again: the next try writes the changes, and says nothing more.
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // The recovery is logged, so a reader of the log can see where the earlier trouble ended.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^StoredFileWriter: .*defaults\\.plist could be written again$")));
        // Nothing is changed and no save is asked for: the write has to come from the retry on its
        // own. Four retry delays leave room for a slow machine, and waiting here keeps the event
        // loop running for it.
        QTRY_COMPARE_WITH_TIMEOUT(saves.count(), 1, UserDefaults::retryDelayMs * 4);
        for (const QString &written : {path, path + QStringLiteral(".bak")}) {
            const QVariantMap now = PropertyList::readFile(written).toMap();
            QCOMPARE(now.value(QStringLiteral("key1")).toString(), QStringLiteral("changed"));
            QCOMPARE(now.value(QStringLiteral("key2")).toString(), QStringLiteral("changed again"));
            // The two changes replaced values of keys that were there already, so the count stays
            // at 50 and nothing was dropped along the way.
            QCOMPARE(now.size(), values.size());
        }
        // Success adds no entry, so the one recorded for the first failure remains the only one.
        QCOMPARE(lossesSince(lossesBefore).size(), 1);
    }

    void standardDefaultsLiveInTheDataFolder()
    {
        UserDefaults &standard = UserDefaults::standard();
        // The addresses are compared, because two objects on the same file would each hold their
        // own values and could write over each other's changes.
        QCOMPARE(&standard, &UserDefaults::standard());
        // Checked before anything is stored: the path has to lie in the test's home folder, so
        // that the run does not write into the defaults of the person who started it.
        QVERIFY(standard.filePath().startsWith(TestEnvironment::homeDir()));
        standard.setObject(QStringLiteral("v"), QStringLiteral("standardKey"));
        QVERIFY(standard.synchronizeAndWait());
        QCOMPARE(fileMode(standard.filePath()), 0600);
    }
};

// The class with Q_OBJECT is declared in a source file and not in a header, so the moc output has
// to be included below it for its meta-object code to be built.
MOLAN_TEST_MAIN(TestUserDefaults)
#include "tst_userdefaults.moc"
