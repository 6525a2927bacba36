// The toolbox: review-mode masking, random stamps, JSON text, folders and file copies, size texts
// and the device and version tests.
#include "MolanTest.h"

#include "platform/AppPaths.h"
#include "platform/DialogTestHook.h"
#include "platform/PropertyList.h"
#include "foundation/Common/ReviewState.h"
#include "platform/UserDefaults.h"
#include "foundation/Common/Utility.h"

#include <QRegularExpression>
#include <QWidget>
#include <QTemporaryDir>

#include <memory>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Answers an empty array when the file cannot be opened, so a comparison with real contents also
// fails for a missing file.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Exercises Utility against a resource folder of its own, which initTestCase fills and makes
// current through an environment variable. Later tests add files to that folder, and the masking
// test relies on the word list being absent at first. The review provider, the dialog answerer and
// the user defaults are shared by the whole process, so tests that replace a hook put the default
// back.
class TestUtility : public QObject {
    Q_OBJECT
private:
    // Lives as long as the test object and is deleted with it; the word list and the interface
    // files are written here, away from the shipped resources.
    QTemporaryDir m_resources;

private Q_SLOTS:
    void initTestCase()
    {
        // The log lines this test reads are off by default.
        QLoggingCategory::setFilterRules(QStringLiteral("molan*=true"));
        // The resources of this run: the real country list, and a word list the test writes.
        QVERIFY(m_resources.isValid());
        QVERIFY(QFile::copy(QStringLiteral(MOLAN_RESOURCES_DIR "/country_list.plist"),
                            m_resources.filePath(QStringLiteral("country_list.plist"))));
        // This environment variable redirects resource lookups at run time; the macro of the same
        // name is the shipped folder, fixed at compile time.
        qputenv("MOLAN_RESOURCES_DIR", QFile::encodeName(m_resources.path()));
    }

    void cleanupTestCase()
    {
        // An empty provider brings back the default state, and without the variable lookups no
        // longer point to the temporary folder.
        ReviewState::setProvider({});
        qunsetenv("MOLAN_RESOURCES_DIR");
    }

    void maskingFollowsReviewMode()
    {
        const QString text = QStringLiteral("abab");
        ReviewState::setProvider([] { return false; });
        // With review off, the text passes unchanged and no word list is needed.
        QVERIFY(!Utility::isInReview());
        QCOMPARE(Utility::filterString(text), text);

        // Review mode on, but no word list yet: nothing to mask, and the list is read again later.
        ReviewState::setProvider([] { return true; });
        QCOMPARE(Utility::filterString(text), text);

        PropertyList::writeFile(m_resources.filePath(QStringLiteral("spam.plist")),
                                QVariantMap{{QStringLiteral("spam"), QStringLiteral("a,,ab,墨")}});
        // Every "a" becomes "xx" first, so "ab" no longer occurs; the empty word changes nothing.
        QCOMPARE(Utility::filterString(text), QStringLiteral("xxbxxb"));
        // Each word is replaced in turn: "a" turns "cab" into "cxxb", and "墨" then becomes "xx",
        // while the character beside it stays.
        QCOMPARE(Utility::filterString(QStringLiteral("墨岚 cab")), QStringLiteral("xx岚 cxxb"));
        // Matching respects case, so the capitals are left alone.
        QCOMPARE(Utility::filterString(QStringLiteral("ABAB")), QStringLiteral("ABAB"));

        // Without a provider the default is the state before the server has answered: review on.
        ReviewState::setProvider({});
        QVERIFY(Utility::isInReview());
        QCOMPARE(Utility::filterString(QStringLiteral("a")), QStringLiteral("xx"));
    }

    void shippedWordListReads()
    {
        // Reads the shipped list itself, not the short one the masking test writes to the
        // temporary folder.
        const QVariantMap list = PropertyList::readFile(QStringLiteral(MOLAN_RESOURCES_DIR "/spam.plist")).toMap();
        const QStringList words = list.value(QStringLiteral("spam")).toString().split(QLatin1Char(','));
        // A missing file would give an empty text, which splits into a single empty entry, so this
        // check catches it.
        QVERIFY(words.size() > 3);
        // split keeps empty parts, so a doubled or trailing comma in the list would show up here
        // as an empty word.
        QVERIFY(!words.contains(QString()));
    }

    void stamps()
    {
        // Many rounds, because a value just outside the range would rarely turn up in a single
        // draw.
        for (int i = 0; i < 3000; ++i) {
            const int three = Utility::random3Text().toInt();
            // Text that is no number converts to 0 and so fails the lower bound as well.
            QVERIFY2(three >= 100 && three <= 998, qPrintable(QString::number(three)));
            const int zeroToTen = Utility::randomZeroTo(10);
            // The argument itself is never drawn: 10 gives 0 to 9.
            QVERIFY(zeroToTen >= 0 && zeroToTen <= 9);
            // With a negative or zero limit there is no sensible range, so the one requirement is
            // that the answer is not negative.
            QVERIFY(Utility::randomZeroTo(-3) >= 0);
            QVERIFY(Utility::randomZeroTo(0) >= 0);
        }
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        const QString stamp = Utility::datetime13();
        QCOMPARE(stamp.size(), 13);
        // The first ten digits are the seconds since 1970 and three more follow. The time is taken
        // before the call, so the stamp can be equal or later but not earlier.
        QVERIFY(stamp.left(10).toLongLong() >= before);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9]{20}$")).match(Utility::randomText20()).hasMatch());
        QVERIFY(QRegularExpression(QStringLiteral("^0\\.00[0-9]{14}$")).match(Utility::MathRandom()).hasMatch());
        const QString uuid = Utility::UUID();
        // Upper-case hexadecimal in groups of 8, 4, 4, 4 and 12, without the braces QUuid would
        // put around it.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
                    .match(uuid).hasMatch());
        QVERIFY(uuid != Utility::UUID());
    }

    void json_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("value");
        // QVariant compares numbers by value across numeric types, so the int 1 here matches
        // however the parser stores it.
        QTest::newRow("dictionary") << QStringLiteral("{\"a\": [1, \"x\"]}")
                                    << QVariant(QVariantMap{{QStringLiteral("a"), QVariantList{1, QStringLiteral("x")}}});
        QTest::newRow("array") << QStringLiteral(" [true] ") << QVariant(QVariantList{true});
        // A single value with no array or object around it is accepted as well.
        QTest::newRow("lone text") << QStringLiteral("\"墨\"") << QVariant(QStringLiteral("墨"));
        QTest::newRow("lone number") << QStringLiteral("2.5") << QVariant(2.5);
        // Anything left after the first value makes the whole text invalid; the result is not the
        // 1 alone.
        QTest::newRow("two values") << QStringLiteral("1, 2") << QVariant();
        QTest::newRow("broken") << QStringLiteral("{\"a\":") << QVariant();
        QTest::newRow("no text") << QString() << QVariant();
    }

    void json()
    {
        QFETCH(QString, text);
        QFETCH(QVariant, value);
        const QVariant parsed = Utility::ParserJSONString(text);
        // Validity comes first: the failing rows expect an invalid QVariant, and only the others
        // have a value to compare.
        QCOMPARE(parsed.isValid(), value.isValid());
        if (value.isValid())
            QCOMPARE(parsed, value);
    }

    void countries()
    {
        QCOMPARE(Utility::countryFullName(QStringLiteral("CN")), QStringLiteral("中国"));
        // An unknown or missing code gives a null string, so callers can tell it from a name.
        QVERIFY(Utility::countryFullName(QStringLiteral("XX")).isNull());
        QVERIFY(Utility::countryFullName(QString()).isNull());
    }

    void folders()
    {
        QCOMPARE(Utility::appDocumentsFile(QStringLiteral("filterposters")), AppPaths::documentsFile(QStringLiteral("filterposters")));
        QCOMPARE(Utility::appCacheFile(QStringLiteral("c")), AppPaths::cachesFile(QStringLiteral("c")));
        // Resource paths follow the environment variable, so this is also proof that the
        // redirection works.
        QCOMPARE(Utility::appResourceFile(QStringLiteral("r")), m_resources.filePath(QStringLiteral("r")));
        // The folder has to exist once its path has been asked for, so callers can write into it
        // straight away.
        QVERIFY(QFileInfo(Utility::AppDocumentSmileDir()).isDir());
        QVERIFY(Utility::AppDocumentSmileDir().endsWith(QLatin1String("/smiles")));
        QVERIFY(QFileInfo(Utility::AppDocumentPhotoDir()).isDir());

        // Has to come before the setter below, since it checks the name used while none has been
        // chosen.
        QCOMPARE(Utility::getCurrentCalendarProject(), QStringLiteral("Default"));
        Utility::setCurrentCalendarProject(QStringLiteral("Trip"));
        // The project name becomes the last part of the path, so "Trip" ends in Calendars/Trip,
        // and the folder is there after the call.
        QCOMPARE(Utility::calendarProjectDir(), Utility::appDocumentsFile(QStringLiteral("Calendars/Trip")));
        QVERIFY(QFileInfo(Utility::calendarProjectDir()).isDir());
        QVERIFY(QFileInfo(Utility::calendarPhotosDir()).isDir());

        QCOMPARE(Utility::DeviceListIconPath(QStringLiteral("a.png")),
                 Utility::appDocumentsFile(QStringLiteral("sn_list/icons/a.png")));
        QCOMPARE(Utility::LocalDevicePath(), Utility::appDocumentsFile(QStringLiteral("sn_list/local.data")));
        QVERIFY(!Utility::FileIsExist(Utility::DeviceListDir())); // named, not made
    }

    void interfaceFiles()
    {
        // A plain view first, the wanted object further down.
        const QByteArray form = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Form</class>
 <widget class="QWidget" name="Form">
  <widget class="QLabel" name="label"/>
  <widget class="QPushButton" name="button"/>
 </widget>
</ui>
)";
        QVERIFY(QDir().mkpath(m_resources.filePath(QStringLiteral("ui"))));
        // The same form is stored under three names. The file name is also the class to look for,
        // so only the wanted class differs between the cases.
        for (const char *name : {"QPushButton", "QAbstractButton", "QCheckBox"})
            QVERIFY(writeFile(m_resources.filePath(QStringLiteral("ui/%1.ui").arg(QLatin1String(name))), form));

        // The loaded object comes back without a parent, so the caller owns it and has to delete
        // it; the unique_ptr does that here.
        std::unique_ptr<QWidget> button(Utility::loadNib(QStringLiteral("QPushButton")));
        QVERIFY(button);
        QCOMPARE(button->objectName(), QStringLiteral("button"));
        QVERIFY(!button->parent());
        // An object of a derived class counts too: the form holds no plain QAbstractButton, but
        // its QPushButton is one.
        std::unique_ptr<QWidget> subclass(Utility::loadNib(QStringLiteral("QAbstractButton")));
        QVERIFY(subclass && subclass->inherits("QPushButton"));
        QVERIFY(!Utility::loadNib(QStringLiteral("QCheckBox")));  // file without one
        QVERIFY(!Utility::loadNib(QStringLiteral("QLineEdit")));  // no file
        QVERIFY(!Utility::loadNib(QString()));
    }

    void alert()
    {
        // Drops records left by earlier dialogs, so the count below is exactly one.
        DialogTestHook::clearShownDialogs();
        // Answers every dialog with button 0, which is the alert's only button and also its cancel
        // button, so no user is needed.
        DialogTestHook::setAnswerer([](const DialogRecord &) { return std::optional<int>(0); });
        Utility::showAlert(QStringLiteral("保存成功"));
        // The list is a copy, yet its dialog pointer still turns null once the dialog is gone,
        // which is what the wait at the end relies on.
        const QList<DialogRecord> shown = DialogTestHook::shownDialogs();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().title, QStringLiteral("保存成功"));
        QCOMPARE(shown.first().message, QString());
        QCOMPARE(shown.first().buttonTitles, QStringList({QStringLiteral("确认")}));
        QCOMPARE(shown.first().cancelButtonIndex, 0);
        // Answered, it goes away by itself.
        QTRY_VERIFY(shown.first().dialog.isNull());
        // Removes the automatic answer, so later dialogs in this process are not answered by this
        // test.
        DialogTestHook::setAnswerer({});
    }

    void createAndDelete()
    {
        QTemporaryDir dir;
        const QString nested = dir.filePath(QStringLiteral("a/b/c"));
        // One call makes all the missing parents, a and a/b included.
        QVERIFY(Utility::CreaterFolder(nested));
        QVERIFY(QFileInfo(nested).isDir());
        const QString inside = dir.filePath(QStringLiteral("a/b/c/keep.txt"));
        QVERIFY(writeFile(inside, "keep"));
        QVERIFY(Utility::CreaterFolder(nested)); // existing: untouched
        QCOMPARE(readFile(inside), QByteArray("keep"));

        // A folder cannot be made under a file.
        QTest::ignoreMessage(QtInfoMsg, qPrintable(QStringLiteral("Create %1/x failed!").arg(inside)));
        QVERIFY(!Utility::CreaterFolder(inside + QStringLiteral("/x")));

        // Deleting reports whether the path is gone afterwards, so a missing file and an empty
        // path count as success.
        QVERIFY(Utility::DeleteFile(dir.filePath(QStringLiteral("missing"))));
        QVERIFY(Utility::DeleteFile(QString()));
        QVERIFY(Utility::DeleteFile(inside));
        QVERIFY(!Utility::FileIsExist(inside));
        QVERIFY(writeFile(inside, "again"));
        // A folder goes together with everything in it, here b, c and the file written just
        // before.
        QVERIFY(Utility::DeleteFile(dir.filePath(QStringLiteral("a"))));
        QVERIFY(!Utility::FileIsExist(dir.filePath(QStringLiteral("a"))));
    }

    void copies()
    {
        QTemporaryDir dir;
        const QString from = dir.filePath(QStringLiteral("from"));
        const QString to = dir.filePath(QStringLiteral("to"));
        QVERIFY(QDir().mkpath(from) && QDir().mkpath(to));
        const QString source = from + QStringLiteral("/data.bin");
        const QString target = to + QStringLiteral("/data.bin");
        QVERIFY(writeFile(source, "new contents"));
        QVERIFY(writeFile(target, "older copy"));

        // The second argument is a folder; the copy keeps the source's file name and replaces a
        // file already there.
        QVERIFY(Utility::CpFile(source, to));
        QCOMPARE(readFile(target), QByteArray("new contents"));
        QCOMPARE(readFile(source), QByteArray("new contents"));

        // Into its own folder: the file stays.
        QVERIFY(Utility::CpFile(source, from));
        QCOMPARE(readFile(source), QByteArray("new contents"));

        // A failed copy leaves the old target as it was.
        QVERIFY(writeFile(target, "older copy"));
        QVERIFY(!Utility::CpFile(from + QStringLiteral("/missing.bin"), to));
        // A folder as the source is refused outright; its contents are not copied.
        QVERIFY(!Utility::CpFile(from, to)); // a folder is no file
        QCOMPARE(readFile(target), QByteArray("older copy"));
        // The target folder must already exist; it is not created along the way.
        QVERIFY(!Utility::CpFile(source, dir.filePath(QStringLiteral("no-such-folder"))));
        // After the failed and the successful copies, just the one file may be here, so no
        // temporary file stays behind.
        QCOMPARE(QDir(to).entryList(QDir::Files), QStringList({QStringLiteral("data.bin")})); // no leftovers
    }

    void sizes_data()
    {
        QTest::addColumn<quint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << quint64(0) << QStringLiteral("0KB");
        // The next unit starts only above the limit: 1048576 is exactly 1024 × 1024 and stays in
        // KB, while 1048577 is shown in MB.
        QTest::newRow("1 MiB is still KB") << quint64(1048576) << QStringLiteral("1024KB");
        QTest::newRow("one byte more is MB") << quint64(1048577) << QStringLiteral("1MB");
        QTest::newRow("1 GiB is still MB") << quint64(1073741824) << QStringLiteral("1024MB");
        // 1610612736 / 1073741824 = 1.5, so a fraction is shown when there is one.
        QTest::newRow("one and a half GiB") << quint64(1610612736) << QStringLiteral("1.5GB");
    }

    void sizes()
    {
        QFETCH(quint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(Utility::StringFromDiskSize(bytes), text);
    }

    void frequencies_data()
    {
        QTest::addColumn<quint64>("hertz");
        QTest::addColumn<QString>("text");
        QTest::newRow("hertz") << quint64(999) << QStringLiteral("999 Hz");
        // Steps are 1000, not 1024, and here the limit itself already belongs to the next unit,
        // unlike in the size texts.
        QTest::newRow("kilo") << quint64(1000) << QStringLiteral("1 KHz");
        // The unit is chosen before rounding: 999999 is below a million, so it stays in KHz, and
        // 999.999 rounds up to 1000.
        QTest::newRow("kilo rounds") << quint64(999999) << QStringLiteral("1000 KHz");
        // No decimals are kept, so 2.4 becomes 2.
        QTest::newRow("giga") << quint64(2400000000ull) << QStringLiteral("2 GHz");
        QTest::newRow("peta top") << quint64(999999999999999999ull) << QStringLiteral("1000 PHz");
        // Peta ends below 10 to the power 18; from there on the number is printed whole, in Hz.
        QTest::newRow("past peta is hertz again") << quint64(1000000000000000000ull)
                                                  << QStringLiteral("1000000000000000000 Hz");
    }

    void frequencies()
    {
        QFETCH(quint64, hertz);
        QFETCH(QString, text);
        QCOMPARE(Utility::StringFromFrequency(hertz), text);
    }

    void diskSpace()
    {
        const QVariant free = Utility::DreeDiskSpace();
        // The free space changes from machine to machine, so only a valid amount above zero and a
        // unit ending in B can be expected.
        QVERIFY(free.isValid());
        QVERIFY(free.toULongLong() > 0);
        QVERIFY(Utility::DreeDiskSpaceString().endsWith(QLatin1Char('B')));
    }

    void userDefaults()
    {
        const QString key = QStringLiteral("utility_test_key");
        // The key must be unused at the start, or the later checks would prove nothing.
        QVERIFY(!Utility::GetUserDefaults(key).isValid());
        Utility::SetUserDefaults(key, QVariantList{1, QStringLiteral("two")});
        QCOMPARE(Utility::GetUserDefaults(key), QVariant(QVariantList{1, QStringLiteral("two")}));
        // Written at once, not later.
        const QVariantMap onDisk = PropertyList::readFile(UserDefaults::standard().filePath()).toMap();
        QCOMPARE(onDisk.value(key).toList().size(), 2);
        // An invalid value does not remove the stored one, and a null key stores nothing; the
        // two-item list is still there afterwards.
        Utility::SetUserDefaults(key, QVariant());          // no value: nothing changes
        Utility::SetUserDefaults(QString(), QStringLiteral("x"));
        QCOMPARE(Utility::GetUserDefaults(key).toList().size(), 2);
        QVERIFY(!Utility::GetUserDefaults(QString()).isValid());
    }

    void device()
    {
        // The device answers are fixed: an iPad with system version 8, so the iPhone and iPod
        // tests must all say no.
        QVERIFY(Utility::isiPad());
        QVERIFY(!Utility::isiPhone());
        QVERIFY(Utility::isIPadDevice());
        QVERIFY(!Utility::isIPhoneDevice());
        QVERIFY(!Utility::isIPodDevice());
        QCOMPARE(Utility::DeviceSystemMajorVersion(), quint64(8));
        QCOMPARE(Utility::CurrentIOSVersion(), 8.0f);
        // "Late" includes the named version itself: at 8.0 the test for 8.0 holds just like those
        // for the earlier ones.
        QVERIFY(Utility::isIOS4Late() && Utility::IOSVersion41Late() && Utility::IOSVersion51Late()
                && Utility::IOSVersion70Late() && Utility::IOSVersion80Late());
        QVERIFY(!Utility::isRetain6Device() && !Utility::isRetain6PlusDevice() && !Utility::isNormalIPhoneDevice());
    }
};

MOLAN_TEST_MAIN(TestUtility)
#include "tst_utility.moc"
