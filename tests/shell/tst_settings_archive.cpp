// The settings archive under "setting": defaults of a first launch, a full round trip, archives
// that hold only some keys or out-of-range values, damaged and foreign archives, saving without
// touching the stored archive while one is read, and the poster blacklist with its file.
#include "MolanTest.h"

#include "platform/AppPaths.h"
#include "platform/DelayedPerform.h"
#include "platform/KeyedArchiver.h"
#include "platform/NotificationCenter.h"
#include "platform/PropertyList.h"
#include "platform/RunLoopWait.h"
#include "services/Settings.h"
#include "platform/StorageLossReport.h"
#include "platform/StoredFileWriter.h"
#include "platform/UserDefaults.h"
#include "WithoutFileAccessOverride.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <atomic>

namespace {
// An archive of a Settings that wrote only `keys`, as an older or foreign writer may have.
QByteArray partialArchive(const QVariantMap &keys, const QString &className = QStringLiteral("Settings"))
{
    // The class name goes in last, so a "$class" among the given keys would be replaced by
    // className.
    QVariantMap object = keys;
    object.insert(QStringLiteral("$class"), className);
    // The object sits right under "$root" with its keys as given. Passing another className
    // therefore makes an archive that can be read but does not hold a Settings, which the "another
    // class" row of storedArchiveInDefaults needs.
    const QVariantMap document{{QStringLiteral("$archiver"), QStringLiteral("KeyedArchiver")},
                               {QStringLiteral("$version"), 1},
                               {QStringLiteral("$root"), object}};
    return PropertyList::toXml(document);
}

// The blacklist has a file of its own, apart from the "setting" key. The tests look at this path
// to tell whether the list was written at all.
QString filterPostersPath()
{
    return AppPaths::documentsFile(QStringLiteral("filterposters"));
}
} // namespace

// Qt Test runs each private slot as a test, feeds it the rows of the slot of the same name ending
// in _data, and calls init() before each row. Tests share the standard UserDefaults, the documents
// folder and the list of losses, so what one leaves there is either cleared in init() or counted
// from a starting point.
class TestSettingsArchive : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void firstLaunchDefaults();
    void roundTrip();
    void partialArchives_data();
    void partialArchives();
    void readingAnArchiveDoesNotRewriteIt();
    void storedArchiveInDefaults_data();
    void storedArchiveInDefaults();
    void saveSettingWritesArchiveAndBlacklist();
    void loadImageSavesOnlyOnChange();
    void blacklistOperations();
    void blacklistNotification_data();
    void blacklistNotification();
    void unreadableBlacklistFileIsEmpty_data();
    void unreadableBlacklistFileIsEmpty();
    void unreadBlacklistIsNotWrittenOver_data();
    void unreadBlacklistIsNotWrittenOver();
    void damagedSettingsArchiveIsKeptAside();
    void sharedSettingsReachTheArchiveSoonAfterAChange();
    void aBurstOfChangesDoesNotPutTheSaveOff_data();
    void aBurstOfChangesDoesNotPutTheSaveOff();
    void anUnchangedBlacklistIsNotWrittenAgain();
};

void TestSettingsArchive::init()
{
    // What the last test saved reaches the disk before this one clears it.
    QVERIFY(StoredFileWriter::shared().waitForWrites(60000));
    // The wait above has to come first: a write still queued could otherwise put a file back after
    // it was removed here.
    const QDir documents(AppPaths::documentsDir());
    // The wildcard also finds the "filterposters.corrupt-*" copies set aside by earlier rows;
    // unreadBlacklistIsNotWrittenOver counts on finding exactly one of its own.
    for (const QString &name : documents.entryList({QStringLiteral("filterposters*")}, QDir::AllEntries | QDir::System)) {
        // An entry may be a folder or a file. removeRecursively() does nothing for a path that is
        // no folder, and QFile::remove() just fails where the folder has already gone, so both are
        // called and their results ignored.
        QDir(documents.filePath(name)).removeRecursively();
        QFile::remove(documents.filePath(name));
    }
    // Only the settings archive is cleared; other keys of the shared defaults stay as they are.
    UserDefaults::standard().removeObjectForKey(QStringLiteral("setting"));
}

// A directly built Settings shows the defaults with no archive behind it. partialArchives relies
// on the same values for keys that an archive lacks.
void TestSettingsArchive::firstLaunchDefaults()
{
    Settings settings;
    QCOMPARE(settings.night(), false);
    QCOMPARE(settings.fontType(), 1);
    QCOMPARE(settings.brightness(), 80);
    QCOMPARE(settings.hasWeather(), true);
    QCOMPARE(settings.useGPSToLocalCity(), true);
    QCOMPARE(settings.webSliderLeft(), 0);
    QCOMPARE(settings.cacheModal(), 0);
    QCOMPARE(settings.enableFilter(), true);
    QCOMPARE(settings.loadImage(), true);
    QCOMPARE(settings.autoFullScreen(), true);
    QCOMPARE(settings.enableFastOperation(), true);
    QCOMPARE(settings.showTip1(), false);
    // A name never entered is null, not merely empty: isNull() would be false for an empty but set
    // string.
    QVERIFY(settings.username().isNull());
    QVERIFY(settings.password().isNull());
    QCOMPARE(settings.isHaveUserNameAndPwd(), false);
}

// Where firstLaunchDefaults names a default, the value set here is a different one, so a key lost
// on the way out or back shows up as a mismatch instead of passing as the default.
void TestSettingsArchive::roundTrip()
{
    Settings settings;
    // Text outside ASCII, to show that the archive keeps the encoding.
    settings.setUsername(QStringLiteral("墨岚用户"));
    // An ampersand is special in XML and must be escaped when written and restored when read.
    settings.setPassword(QStringLiteral("p&ss"));
    // This setter saves to the standard defaults by itself, as loadImageSavesOnlyOnChange shows.
    // The round trip does not depend on it, since the copy is made from archive() below.
    settings.setLoadImage(false);
    settings.setAutoFullScreen(false);
    settings.setEnableFastOperation(false);
    settings.setFontType(2);
    settings.setHistoryEntry(2);
    settings.setFilterOption(3);
    settings.setFavorOption(1);
    settings.setNight(true);
    settings.setBrightness(200);
    settings.setWebSliderLeft(2);
    settings.setHasWeather(false);
    settings.setUseGPSToLocalCity(false);
    // 1.5 has an exact binary form, so passing through a wider type or through text need not
    // change it.
    settings.setFavorVersion(1.5f);
    settings.setCacheModal(1);
    settings.setThreadBKOption(3);
    settings.setShowTip1(true);
    settings.setEnableFilter(false);

    QString error;
    const auto copy = Settings::fromArchive(settings.archive(), &error);
    QVERIFY2(copy, qPrintable(error));
    QCOMPARE(copy->username(), settings.username());
    QCOMPARE(copy->password(), settings.password());
    QCOMPARE(copy->loadImage(), false);
    QCOMPARE(copy->autoFullScreen(), false);
    QCOMPARE(copy->enableFastOperation(), false);
    QCOMPARE(copy->fontType(), 2);
    QCOMPARE(copy->historyEntry(), 2);
    QCOMPARE(copy->filterOption(), 3);
    QCOMPARE(copy->favorOption(), 1);
    QCOMPARE(copy->night(), true);
    QCOMPARE(copy->brightness(), 200);
    QCOMPARE(copy->webSliderLeft(), 2);
    QCOMPARE(copy->hasWeather(), false);
    QCOMPARE(copy->useGPSToLocalCity(), false);
    QCOMPARE(copy->favorVersion(), 1.5f);
    QCOMPARE(copy->cacheModal(), 1);
    QCOMPARE(copy->threadBKOption(), 3);
    QCOMPARE(copy->showTip1(), true);
    QCOMPARE(copy->enableFilter(), false);
    // The colours are not set above; they follow from the night mode, the brightness and the
    // reading background. Comparing them shows that the copy has worked them out again from the
    // values it read and has not kept the daytime ones.
    QCOMPARE(copy->frontColor().rgba(), settings.frontColor().rgba());
    QCOMPARE(copy->backgroundColor2().rgba(), settings.backgroundColor2().rgba());
}

// The values in a row must follow the order of the columns. The keys are what the archive holds;
// the other columns are what a Settings read from it must report, including for keys left out.
void TestSettingsArchive::partialArchives_data()
{
    QTest::addColumn<QVariantMap>("keys");
    QTest::addColumn<bool>("night");
    QTest::addColumn<qint64>("brightness");
    QTest::addColumn<qint64>("webSliderLeft");
    QTest::addColumn<qint64>("threadBKOption");
    QTest::addColumn<QString>("backgroundColor2");

    // An archive with a class name and nothing else is still a valid Settings.
    QTest::newRow("no keys") << QVariantMap() << false << qint64(80) << qint64(0) << qint64(0) << "#ffffff";
    QTest::newRow("night only") << QVariantMap{{"night", true}} << true << qint64(80) << qint64(0) << qint64(0) << "#181818";
    // A slider value out of range becomes 1, which is not the 0 of a missing key. The next row
    // shows that 2 is still in range.
    QTest::newRow("slider 7 reads as 1") << QVariantMap{{"webSliderLeft", 7}} << false << qint64(80) << qint64(1) << qint64(0) << "#ffffff";
    QTest::newRow("slider 2 stays") << QVariantMap{{"webSliderLeft", 2}} << false << qint64(80) << qint64(2) << qint64(0) << "#ffffff";
    // A brightness out of range goes back to the default of 80, not to the nearest limit. The rows
    // try one value on either side, 20 and 300, and do not fix where the limits lie.
    QTest::newRow("brightness 20 reads as 80") << QVariantMap{{"brightness", 20}} << false << qint64(80) << qint64(0) << qint64(0) << "#ffffff";
    QTest::newRow("brightness 300 reads as 80") << QVariantMap{{"brightness", 300}} << false << qint64(80) << qint64(0) << qint64(0) << "#ffffff";
    QTest::newRow("night brightness 200") << QVariantMap{{"night", true}, {"brightness", 200}} << true << qint64(200) << qint64(0) << qint64(0) << "#181818";
    QTest::newRow("reading background 2") << QVariantMap{{"threadBKOption", 2}} << false << qint64(80) << qint64(0) << qint64(2) << "#f9f9eb";
    // Night wins over the chosen reading background in the colour, yet the choice itself is kept
    // as 2, ready for the day mode.
    QTest::newRow("night with background 2") << QVariantMap{{"night", true}, {"threadBKOption", 2}} << true << qint64(80) << qint64(0) << qint64(2) << "#181818";
}

void TestSettingsArchive::partialArchives()
{
    QFETCH(QVariantMap, keys);
    QFETCH(bool, night);
    QFETCH(qint64, brightness);
    QFETCH(qint64, webSliderLeft);
    QFETCH(qint64, threadBKOption);
    QFETCH(QString, backgroundColor2);

    QString error;
    // On failure the result is null and the reason is in error, which the check below prints.
    const auto settings = Settings::fromArchive(partialArchive(keys), &error);
    QVERIFY2(settings, qPrintable(error));
    QCOMPARE(settings->night(), night);
    QCOMPARE(settings->brightness(), brightness);
    QCOMPARE(settings->webSliderLeft(), webSliderLeft);
    QCOMPARE(settings->threadBKOption(), threadBKOption);
    QCOMPARE(settings->backgroundColor2().name(), backgroundColor2);
    // At night the brightness runs the text from the dimmest readable grey (150) to white.
    const int front = night ? qRound(150 + (brightness - 50) * 105.0 / 205.0) : 10;
    // The range 50 to 255 is spread over the greys 150 to 255. Brightness 80 gives 150 + 30 * 105
    // / 205 = 165.4, so 165; brightness 200 gives 226.8, so 227. By day the brightness plays no
    // part and the red is 10.
    QCOMPARE(settings->frontColor().red(), front);
    // Keys the archive lacks keep their defaults.
    QCOMPARE(settings->fontType(), 1);
    QCOMPARE(settings->hasWeather(), true);
    QCOMPARE(settings->useGPSToLocalCity(), true);
    QCOMPARE(settings->loadImage(), true);
    QCOMPARE(settings->enableFilter(), true);
}

void TestSettingsArchive::readingAnArchiveDoesNotRewriteIt()
{
    // Night and pictures go through setters that save; a half-read instance must not replace
    // the stored archive (it would lose every key read after them).
    const QByteArray stored = partialArchive({{"loadImage", false}, {"night", true}, {"fontType", 2}, {"hasWeather", false}});
    // The standard defaults are used on purpose: this is where the setters save, so a save made
    // during the reading would land on the archive just stored.
    UserDefaults &defaults = UserDefaults::standard();
    defaults.setObject(stored, QStringLiteral("setting"));
    const auto settings = Settings::fromDefaults(defaults);
    QVERIFY(settings);
    QCOMPARE(settings->fontType(), 2);
    QCOMPARE(settings->hasWeather(), false);
    // The bytes are compared, not the values. An archive written anew from a complete instance
    // would hold keys that this partial one lacks and would fail here too.
    QCOMPARE(defaults.dataForKey(QStringLiteral("setting")), stored);
    // The blacklist file is not created by a mere read either.
    QVERIFY(!QFile::exists(filterPostersPath()));
}

// Two outcomes are kept apart: whether a Settings comes out, and whether the stored value stays
// under the key. What cannot be decoded leaves the key; a sound archive of another class gives no
// Settings either but stays where it is.
void TestSettingsArchive::storedArchiveInDefaults_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<bool>("keptInDefaults");
    QTest::newRow("settings") << QVariant(partialArchive({{"night", true}})) << true << true;
    QTest::newRow("damaged") << QVariant(QByteArray("<plist><dict><key>$root")) << false << false;
    // A text under the key is treated like a damaged archive, although nothing was cut off: the
    // value has to be data.
    QTest::newRow("not data") << QVariant(QStringLiteral("night")) << false << false;
    QTest::newRow("another class") << QVariant(partialArchive({{"night", true}}, QStringLiteral("CodingTestOther"))) << false << true;
}

void TestSettingsArchive::storedArchiveInDefaults()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, loads);
    QFETCH(bool, keptInDefaults);
    // A class of some other part of the app, so that its archive is readable but not a Settings.
    CodingRegistry::registerFactory(QStringLiteral("CodingTestOther"), [] {
        // The methods are empty because only the class name matters: the unarchiver must be able
        // to build the object for the archive to count as readable.
        struct Other : Coding {
            QString className() const override { return QStringLiteral("CodingTestOther"); }
            void encodeWithCoder(KeyedArchiver &) const override {}
            void initWithCoder(KeyedUnarchiver &) override {}
        };
        // The cast gives the lambda the return type std::shared_ptr<Coding>; otherwise it would be
        // deduced as a pointer to the local struct.
        return std::static_pointer_cast<Coding>(std::make_shared<Other>());
    });

    // Declared before the defaults so that the folder outlives them, as their file lies in it.
    // With a file of their own, these rows leave the shared defaults alone.
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("defaults.plist")));
    defaults.setObject(stored, QStringLiteral("setting"));
    const auto settings = Settings::fromDefaults(defaults);
    QCOMPARE(bool(settings), loads);
    if (settings)
        QCOMPARE(settings->night(), true);
    // A removed key gives an invalid QVariant, so isValid() tells whether the value is still
    // there.
    QCOMPARE(defaults.objectForKey(QStringLiteral("setting")).isValid(), keptInDefaults);
}

// One saveSetting() call stores both parts: the archive under "setting" and the blacklist in its
// own file.
void TestSettingsArchive::saveSettingWritesArchiveAndBlacklist()
{
    Settings settings;
    settings.setFontType(0);
    settings.setWebSliderLeft(1);
    settings.addFilterPoster(QStringLiteral("灌水王"));
    settings.saveSetting();

    // The archive can be read back from the defaults at once. The blacklist file comes from the
    // writer's queue, so the check for it has to follow waitForWrites().
    const auto stored = Settings::fromDefaults(UserDefaults::standard());
    QVERIFY(stored);
    QCOMPARE(stored->fontType(), 0);
    QCOMPARE(stored->webSliderLeft(), 1);
    QVERIFY(StoredFileWriter::shared().waitForWrites(60000));
    QVERIFY(QFile::exists(filterPostersPath()));
    // A new Settings knows nothing of the first one's memory, so the name can only have come from
    // what was saved.
    QCOMPARE(Settings().filterPosters(), QStringList{QStringLiteral("灌水王")});
}

void TestSettingsArchive::loadImageSavesOnlyOnChange()
{
    Settings settings;
    // True is already the default, so this is no change and must leave the key empty.
    settings.setLoadImage(true);
    QVERIFY(!UserDefaults::standard().objectForKey(QStringLiteral("setting")).isValid());
    // A real change is saved inside the setter: there is no saveSetting() call and no wait before
    // the archive is read.
    settings.setLoadImage(false);
    const auto stored = Settings::fromDefaults(UserDefaults::standard());
    QVERIFY(stored);
    QCOMPARE(stored->loadImage(), false);
}

void TestSettingsArchive::blacklistOperations()
{
    Settings settings;
    // A null name is never on the list, and adding or removing one changes nothing.
    QVERIFY(!settings.isFilterPoster(QString()));
    settings.addFilterPoster(QString());
    settings.removeFilterPoster(QString());
    QVERIFY(settings.filterPosters().isEmpty());

    settings.addFilterPoster(QStringLiteral("a"));
    settings.addFilterPoster(QStringLiteral("b"));
    // Adding does not look for duplicates, so the list becomes a, b, a in the order of the calls.
    settings.addFilterPoster(QStringLiteral("a"));
    QCOMPARE(settings.filterPosters(), (QStringList{"a", "b", "a"}));
    QVERIFY(settings.isFilterPoster(QStringLiteral("a")));

    // The editor's copy is its own.
    QStringList copy = settings.getFilterPosters();
    copy.append(QStringLiteral("c"));
    QVERIFY(!settings.isFilterPoster(QStringLiteral("c")));

    // Removing takes out each occurrence: a, b, a becomes b. If only the first went, the poster
    // would still be filtered.
    settings.removeFilterPoster(QStringLiteral("a"));
    QCOMPARE(settings.filterPosters(), QStringList{"b"});
    QVERIFY(!settings.isFilterPoster(QStringLiteral("a")));
}

// A list replaces the blacklist and is written; anything else leaves both the list and the file
// alone.
void TestSettingsArchive::blacklistNotification_data()
{
    QTest::addColumn<QVariant>("object");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("fileWritten");
    QTest::newRow("list of texts") << QVariant(QStringList{"x", "y"}) << QStringList{"x", "y"} << true;
    QTest::newRow("variant list") << QVariant(QVariantList{"z"}) << QStringList{"z"} << true;
    // An empty list is a valid new value: it clears the blacklist and is written, unlike the
    // missing object in the last row.
    QTest::newRow("empty list") << QVariant(QStringList()) << QStringList() << true;
    // A single text is not taken as a list of one name.
    QTest::newRow("a text") << QVariant(QStringLiteral("x")) << QStringList{"old"} << false;
    QTest::newRow("no object") << QVariant() << QStringList{"old"} << false;
}

void TestSettingsArchive::blacklistNotification()
{
    QFETCH(QVariant, object);
    QFETCH(QStringList, expected);
    QFETCH(bool, fileWritten);

    Settings settings;
    // Added but not saved, so a file found later can only come from the notification. The name
    // also shows whether the list was replaced or kept.
    settings.addFilterPoster(QStringLiteral("old"));
    // The observer runs inside this call: the list is checked on the next line with no wait. Only
    // the file needs waitForWrites().
    NotificationCenter::defaultCenter().postNotification(QStringLiteral("__VL_BL_VC_CHANGED__"), object);
    QCOMPARE(settings.filterPosters(), expected);
    QVERIFY(StoredFileWriter::shared().waitForWrites(60000));
    QCOMPARE(QFile::exists(filterPostersPath()), fileWritten);
    if (fileWritten)
        QCOMPARE(Settings().filterPosters(), expected);
}

void TestSettingsArchive::unreadableBlacklistFileIsEmpty_data()
{
    QTest::addColumn<QByteArray>("content");
    // The length is given because the literal starts with a zero byte, where a QByteArray made
    // without one would end and be empty. It counts 2 escaped bytes and the 7 letters of
    // "garbage".
    QTest::newRow("garbage") << QByteArray("\x00\x01garbage", 9);
    // This archive decodes well but holds a dictionary where a list is expected.
    QTest::newRow("an archived dictionary") << KeyedArchiver::archivedData(QVariant(QVariantMap{{"a", 1}}));
}

void TestSettingsArchive::unreadableBlacklistFileIsEmpty()
{
    QFETCH(QByteArray, content);
    QFile file(filterPostersPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closed before the Settings is built, so that the bytes have left QFile's buffer when the
    // list is read.
    file.close();

    Settings settings;
    QVERIFY(settings.filterPosters().isEmpty());
    settings.addFilterPoster(QStringLiteral("n"));
    // saveFilterPosters() stores the list alone, without the settings archive. The new instance
    // below must see it with no wait for the writer.
    settings.saveFilterPosters();
    QCOMPARE(Settings().filterPosters(), QStringList{"n"});
}

// The text in the column chooses how the test prepares the path; the row name is only for the
// report.
void TestSettingsArchive::unreadBlacklistIsNotWrittenOver_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("truncated") << "truncated";
    QTest::newRow("garbage") << "garbage";
    QTest::newRow("empty") << "empty";
    QTest::newRow("permission denied") << "permission denied";
    QTest::newRow("a folder in its place") << "folder";
}

void TestSettingsArchive::unreadBlacklistIsNotWrittenOver()
{
    QFETCH(QString, damage);
    const QString path = filterPostersPath();
    const QByteArray good = KeyedArchiver::archivedData(QVariant(QStringList{"灌水王", "路人"}));
    // The folder row and the empty row both end up with no bytes; for the folder they are not
    // used. The permission row keeps the good archive, so that only the access fails and not the
    // decoding.
    QByteArray bytes = damage == QLatin1String("truncated") ? good.left(good.size() / 2)
        : damage == QLatin1String("garbage")                 ? QByteArray("\x00\x01garbage", 9)
        : damage == QLatin1String("permission denied")       ? good
                                                              : QByteArray();
    if (damage == QLatin1String("folder")) {
        // The subfolder keeps the folder from being empty, so it cannot be removed as an empty one
        // and must be moved with its content.
        QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    if (damage == QLatin1String("permission denied"))
        QVERIFY(QFile::setPermissions(path, {}));

    // The report is shared and grows from row to row, so only the losses added after this point
    // are looked at.
    const qsizetype lossesBefore = StorageLossReport::shared().all().size();
    {
        // File modes do not stop a privileged user such as root, for whom the permission row would
        // simply read the good list. The check below makes sure they bind here.
        WithoutFileAccessOverride modes;
        QVERIFY(modes.modesBind());
        Settings settings;
        // Qt Test fails the test if an expected message does not come, so this also demands the
        // warning. It has to be set up before the call that reads the list.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^filterposters could not be read")));
        QVERIFY(settings.filterPosters().isEmpty());
        // The settings save does not write over what was not read.
        settings.saveSetting();
        const QList<StorageLossReport::Loss> losses = StorageLossReport::shared().all().mid(lossesBefore);
        // One loss for the read and the save together: the save must not report the same file a
        // second time.
        QCOMPARE(losses.size(), 1);
        QCOMPARE(losses.first().item, QStringLiteral("filterposters"));
        // Unreadable means the bytes could not be had, as with the folder and the denied file.
        // Damaged means they were read but made no list; this includes the empty file, which is
        // not taken for an empty list.
        QCOMPARE(losses.first().kind, damage == QLatin1String("permission denied") || damage == QLatin1String("folder")
                                          ? StorageLossReport::Loss::Kind::Unreadable
                                          : StorageLossReport::Loss::Kind::Damaged);
    }
    QCOMPARE(QFileInfo(path).isDir(), damage == QLatin1String("folder"));
    if (damage != QLatin1String("folder")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
    }

    // A list changed on purpose replaces it, the unread one kept aside first.
    {
        WithoutFileAccessOverride modes;
        // A new instance reads the file again and so warns again. The read happens within
        // addFilterPoster(), the move aside only within saveSetting(), and each expected message
        // is set up just before its call.
        Settings settings;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^filterposters could not be read")));
        settings.addFilterPoster(QStringLiteral("新来的"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^filterposters: the unread file was moved to .*filterposters\\.corrupt-")));
        settings.saveSetting();
        QCOMPARE(Settings().filterPosters(), QStringList{QStringLiteral("新来的")});
    }
    // AllEntries is needed because the folder row leaves a folder aside, not a file.
    const QStringList aside = QDir(AppPaths::documentsDir()).entryList({QStringLiteral("filterposters.corrupt-*")}, QDir::AllEntries);
    QCOMPARE(aside.size(), 1);
    const QString kept = AppPaths::documentsFile(aside.first());
    QCOMPARE(QFileInfo(kept).isDir(), damage == QLatin1String("folder"));
    if (damage != QLatin1String("folder")) {
        QFile file(kept);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // What was set aside has to be the old content to the byte, including the good archive
        // that could not be opened.
        QCOMPARE(file.readAll(), bytes);
    }
}

// Where storedArchiveInDefaults shows that a damaged value leaves the key, this test shows where
// it goes: into a file next to the defaults' own.
void TestSettingsArchive::damagedSettingsArchiveIsKeptAside()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.plist"));
    const QByteArray damaged("<plist><dict><key>$root");
    UserDefaults defaults(path);
    defaults.setObject(damaged, QStringLiteral("setting"));
    // This value is no archive either, but nobody reads it here. Only the key that failed to
    // decode may be moved away.
    defaults.setObject(QByteArray("the favourites' archive"), QStringLiteral("favoriesList"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^UserDefaults: \"setting\" could not be read")));
    QVERIFY(!Settings::fromDefaults(defaults));

    // The name is made of the defaults' file, the key and a suffix, so it tells which value was
    // lost.
    const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("defaults.plist.setting.corrupt-*")}, QDir::Files);
    QCOMPARE(aside.size(), 1);
    QFile kept(dir.filePath(aside.first()));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The file holds the bare value of the key, not a property list around it.
    QCOMPARE(kept.readAll(), damaged);
    // The other archives are not touched.
    QCOMPARE(UserDefaults(path).dataForKey(QStringLiteral("favoriesList")), QByteArray("the favourites' archive"));
    // Only the last loss is checked, because the shared report may hold those of earlier tests.
    QCOMPARE(StorageLossReport::shared().all().last().item, QStringLiteral("setting"));
}

void TestSettingsArchive::sharedSettingsReachTheArchiveSoonAfterAChange()
{
    // A desktop may never go to the background: a plain setter's change is saved soon after.
    Settings *shared = Settings::defaultSetting();
    QCOMPARE(Settings::defaultSetting(), shared);
    shared->setFontType(0);
    shared->setHasWeather(false);
    // The wait has to run the event loop, as the delayed save depends on it. Until then the key is
    // missing, since init() removed it, so stored is null at first and must be tested before use.
    QVERIFY(RunLoopWait::waitUntil([] {
        const auto stored = Settings::fromDefaults(UserDefaults::standard());
        return stored && stored->fontType() == 0 && !stored->hasWeather();
    }, 5000));
}

// There are two delays to check: the one of the shared Settings before it saves, and the one of
// UserDefaults before it writes its file.
void TestSettingsArchive::aBurstOfChangesDoesNotPutTheSaveOff_data()
{
    QTest::addColumn<bool>("throughTheSettings");
    QTest::newRow("a setting") << true;
    QTest::newRow("a value of the defaults") << false;
}

void TestSettingsArchive::aBurstOfChangesDoesNotPutTheSaveOff()
{
    // The write of a change is asked for at most 0.3 s after the first change not yet saved, as
    // the README says, leaving the rest of the second for the write itself; later changes ride
    // along instead of starting the wait again, so a steady stream of them cannot keep it from
    // the disk.
    constexpr int askedWithinMs = 300;
    constexpr int onItsWayWithinMs = 1000;
    QFETCH(bool, throughTheSettings);
    Settings *shared = Settings::defaultSetting();
    UserDefaults &defaults = UserDefaults::standard();
    // Saving and waiting first leaves nothing pending, which the next checks confirm; -1 stands
    // for no save due. Otherwise an older change could have started the delay and the time
    // measured would be too short.
    shared->saveSetting();
    QVERIFY(StoredFileWriter::shared().waitForWrites(60000));
    const QString key = QStringLiteral("saveSetting");
    QVERIFY(!DelayedPerform::isPending(shared, key));
    QCOMPARE(defaults.saveDueInMs(), -1);

    // The moment the defaults' file begins to be written, on the writer's thread.
    QElapsedTimer sinceTheFirstChange;
    // Written on the writer's thread and read on the test's, hence atomic; -1 means that no write
    // has begun.
    std::atomic<qint64> writeBegan = -1;
    const QString file = defaults.filePath();
    StoredFile::setWriteSeam([&](const QString &path, StoredFile::WriteStep step) {
        // Only the exchange from -1 succeeds, so the first write's time stays and later writes
        // cannot replace it. The local variable is needed because a failed exchange overwrites it
        // with the current value.
        qint64 notYet = -1;
        if (path == file && step == StoredFile::WriteStep::Data)
            writeBegan.compare_exchange_strong(notYet, sinceTheFirstChange.elapsed());
        return 0;
    });
    // Declared after the variables that the seam captures by reference, so it is destroyed first.
    // The seam is gone before they are, also when a failed check returns early.
    auto unseam = qScopeGuard([] { StoredFile::setWriteSeam({}); });
    int changes = 0;
    const auto change = [&] {
        if (throughTheSettings)
            shared->setFontType(++changes % 3);
        else
            defaults.setInteger(++changes, QStringLiteral("aBurstOfChanges"));
    };
    // Started before the first change, since the seam reads the timer from another thread and must
    // find it running.
    sinceTheFirstChange.start();
    change();
    // Taken straight after the first change, while the delay has hardly run, so it shows the full
    // wait that was asked for.
    const int due = throughTheSettings ? DelayedPerform::remainingMs(shared, key) : defaults.saveDueInMs();
    QVERIFY2(due >= 0 && due <= askedWithinMs, qPrintable(QString::number(due)));
    // A change at every look until the write begins: none of them puts it off.
    QTRY_VERIFY_WITH_TIMEOUT((change(), writeBegan >= 0), 20000);
    // The 20 s above only keep a stuck test from running on. This is the real limit, counted from
    // the first change and not from the last.
    QVERIFY2(writeBegan <= onItsWayWithinMs, qPrintable(QStringLiteral("the write began %1 ms after the first change").arg(writeBegan)));
    // Without a second change the time would say nothing about a burst.
    QVERIFY(changes > 1);
    // Saves the last font type now instead of leaving it to a delayed save that could run into the
    // next test.
    shared->saveSetting();
    defaults.removeObjectForKey(QStringLiteral("aBurstOfChanges"));
}

void TestSettingsArchive::anUnchangedBlacklistIsNotWrittenAgain()
{
    Settings settings;
    settings.addFilterPoster(QStringLiteral("灌水王"));
    settings.saveSetting();
    QVERIFY(StoredFileWriter::shared().waitForWrites(60000));
    // With the file taken away behind the Settings' back, any new write would show by the file
    // coming back.
    QVERIFY(QFile::remove(filterPostersPath()));
    // Saving the settings again leaves the list alone: nothing of it changed.
    settings.setFontType(0);
    settings.saveSetting();
    QVERIFY(StoredFileWriter::shared().waitForWrites(60000));
    QVERIFY(!QFile::exists(filterPostersPath()));
    // The list is now empty, which differs from what was saved, so this save has to write.
    settings.removeFilterPoster(QStringLiteral("灌水王"));
    settings.saveSetting();
    QVERIFY(StoredFileWriter::shared().waitForWrites(60000));
    QCOMPARE(Settings().filterPosters(), QStringList());
    // A missing file would also read as an empty list, so only this check shows that the empty
    // list was written.
    QVERIFY(QFile::exists(filterPostersPath()));
}

MOLAN_TEST_MAIN(TestSettingsArchive)
#include "tst_settings_archive.moc"
