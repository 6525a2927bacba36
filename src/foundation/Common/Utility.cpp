/*
 * Gathers the app-wide static helpers: masking text, random ids, folder paths, file operations,
 * size texts, stored settings and device tests. Paths start from the resource, documents or cache
 * root, and many folder getters create the folder as they answer. The device tests build on the
 * cached system version and the device profile. State shared between calls is small: the masked
 * words, the country names, the version and the current calendar project, of which the words and
 * the project are guarded by mutexes. Failures come back as false, an invalid variant or an empty
 * string.
 */
#include "foundation/Common/Utility.h"

#include "platform/AlertView.h"
#include "foundation/Common/AppInfo.h"
#include "platform/AppLog.h"
#include "platform/AppPaths.h"
#include "platform/DeviceProfile.h"
#include "foundation/EXLib/UIKit-EX/NumberText.h"
#include "platform/PropertyList.h"
#include "platform/StoredFileWriter.h"
#include "foundation/Common/ReviewState.h"
#include "platform/UiLoader.h"
#include "platform/UserDefaults.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QScreen>
#include <QUuid>

#include <atomic>
#include <cerrno>

#include <sys/statvfs.h>

namespace {

quint32 random32()
{
    return QRandomGenerator::global()->generate();
}

QString joined(const QString &dir, const QString &name)
{
    // QDir adds the separator when needed and gives an absolute name back unchanged, without the
    // folder.
    return QDir(dir).filePath(name);
}

// The folder, made when missing; a failure is logged and the path answered all the same.
QString ensuredFolder(const QString &path)
{
    // An empty path fails inside CreaterFolder and is handed back empty, so a caller sees that
    // there is no folder.
    Utility::CreaterFolder(path);
    return path;
}

// The words masked in review mode, read once they are there.
class SpamWords {
public:
    QStringList words()
    {
        // Held through the file read, so threads arriving together wait for one load instead of
        // each reading the file.
        QMutexLocker locker(&m_lock);
        if (m_words.isEmpty()) {
            // Tried again on every masking until the resource gives words.
            const QVariantMap list = PropertyList::readFile(Utility::appResourceFile(QStringLiteral("spam.plist"))).toMap();
            const QVariant spam = list.value(QStringLiteral("spam"));
            // Only a single comma-separated text is taken; anything else leaves the list empty,
            // and nothing is masked.
            if (spam.metaType().id() == QMetaType::QString)
                m_words = spam.toString().split(QLatin1Char(','));
        }
        return m_words;
    }

private:
    QMutex m_lock;
    QStringList m_words;
};

// The device model as the device names itself; the desktop answers as a tablet.
QString deviceModel()
{
    return DeviceProfile::isiPad() ? QStringLiteral("iPad") : QStringLiteral("iPhone");
}

bool screenModeIs(int width, int height)
{
    // Width and height must both match in this order: 640 by 960 does not match 960 by 640.
    return DeviceProfile::screenPixelSize() == QSize(width, height);
}

QMutex &calendarProjectLock()
{
    static QMutex lock;
    return lock;
}

// Hands out a reference to the shared text, so calendarProjectLock must be held for as long as it
// is used.
QString &calendarProject()
{
    static QString project = QStringLiteral("Default");
    return project;
}

} // namespace

QString Utility::filterString(const QString &text)
{
    if (!isInReview())
        return text;
    static SpamWords spamWords;
    QString masked = text;
    const QStringList words = spamWords.words();
    // Words are replaced in list order, so a later word is searched for in text already masked. An
    // empty word, as from two commas in a row, is skipped because replacing it would put "xx"
    // between all the characters.
    for (const QString &word : words) {
        if (!word.isEmpty())
            masked.replace(word, QStringLiteral("xx"));
    }
    return masked;
}

bool Utility::isInReview()
{
    return ReviewState::isInReview();
}

void Utility::resetConf()
{
    ReviewState::resetConf();
}

QString Utility::appVersion()
{
    return AppInfo::version();
}

QString Utility::appBundleIdentifier()
{
    return AppInfo::bundleIdentifier();
}

QString Utility::random3Text()
{
    // The remainder is 0 to 898, giving 100 to 998: three digits without a leading zero.
    return QString::asprintf("%03u", 100 + random32() % 899);
}

QString Utility::datetime13()
{
    // Ten digits of epoch seconds and three random ones make 13. The tail is not milliseconds, so
    // texts made within one second don't sort by time.
    return QString::number(QDateTime::currentSecsSinceEpoch()) + random3Text();
}

QString Utility::randomText20()
{
    // Each part starts at a power of ten, which keeps its width fixed: 8 + 8 + 4 = 20 digits, the
    // first never zero.
    const quint32 first = 10000000 + random32() % 89999999;
    const quint32 second = 10000000 + random32() % 89999999;
    const quint32 third = 1000 + random32() % 8999;
    return QString::asprintf("%08u%08u%04u", first, second, third);
}

QString Utility::MathRandom()
{
    return QString::asprintf("%.16f", random32() / 1e12);
}

int Utility::randomZeroTo(int n)
{
    // With n 10 the answer is 0 to 9; 0 asks for the whole range and avoids a division by zero.
    // Masking off the top bit keeps the result from turning negative as an int.
    const quint32 value = n == 0 ? random32() : random32() % static_cast<quint32>(n);
    return static_cast<int>(value & 0x7FFFFFFFu);
}

QString Utility::UUID()
{
    // Hex digits and dashes only: upper case by hand, without the full Unicode case mapping
    // (one is made for every post of every page read).
    QByteArray text = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    for (char &c : text) {
        if (c >= 'a' && c <= 'f')
            c = char(c - 'a' + 'A');
    }
    return QString::fromLatin1(text);
}

QString Utility::countryFullName(const QString &code)
{
    if (code.isEmpty())
        return QString();
    // Read once, on the first non-empty code, and kept even if the read gave nothing; unlike the
    // masked words, it is not tried again.
    static const QVariantMap countries =
        PropertyList::readFile(appResourceFile(QStringLiteral("country_list.plist"))).toMap();
    const QVariant name = countries.value(code);
    return name.metaType().id() == QMetaType::QString ? name.toString() : QString();
}

QVariant Utility::ParserJSONString(const QString &json)
{
    if (json.isNull())
        return QVariant();
    // Wrapped in an array so that a lone text or number reads too.
    QJsonParseError error{};
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArrayLiteral("[") + json.toUtf8() + QByteArrayLiteral("]"), &error);
    if (error.error != QJsonParseError::NoError) {
        // The added bracket shifts positions by one, so one is taken off to point into the
        // caller's text.
        qCInfo(lcMolan).noquote() << error.errorString() << QStringLiteral("at offset") << qMax(0, error.offset - 1);
        return QVariant();
    }
    const QVariantList values = document.array().toVariantList();
    // The wrapping lets "1,2" parse as two values and an empty text as none; neither is a single
    // JSON value, so both are refused.
    if (values.size() != 1) {
        qCInfo(lcMolan).noquote() << QStringLiteral("JSON DATA FAILED!\n");
        return QVariant();
    }
    return values.first();
}

void Utility::showAlert(const QString &message)
{
    // Goes away by itself once answered.
    auto *alert = new AlertView(message, QString(QLatin1String("")), nullptr, QStringLiteral("确认"), QStringList());
    alert->show();
}

QString Utility::getCurrentCalendarProject()
{
    // The lock lasts until the returned copy is made, so another thread's change can't touch it
    // halfway.
    QMutexLocker locker(&calendarProjectLock());
    return calendarProject();
}

void Utility::setCurrentCalendarProject(const QString &project)
{
    QMutexLocker locker(&calendarProjectLock());
    calendarProject() = project;
}

QString Utility::calendarProjectDir()
{
    // The project is read afresh on each call, so a switch takes effect at the next request:
    // "Calendars/Default" until one is set.
    return ensuredFolder(appDocumentsFile(QStringLiteral("Calendars/%1").arg(getCurrentCalendarProject())));
}

QString Utility::calendarPaperDir()
{
    return ensuredFolder(appDocumentsFile(QStringLiteral("Calendars/Papers")));
}

QString Utility::calendarContainerDir()
{
    return ensuredFolder(appDocumentsFile(QStringLiteral("Calendars/Containers")));
}

QString Utility::calendarBackgroundDir()
{
    return ensuredFolder(appDocumentsFile(QStringLiteral("Calendars/Backgrounds")));
}

QString Utility::calendarPhotosDir()
{
    return ensuredFolder(appDocumentsFile(QStringLiteral("Calendars/Photos")));
}

QString Utility::appResourceDir()
{
    return AppPaths::resourcesDir();
}

QString Utility::appResourceFile(const QString &name)
{
    const QString dir = appResourceDir();
    // Without this test an empty root would turn the name into a path relative to the working
    // directory. The documents and cache variants do the same.
    return dir.isEmpty() ? QString() : joined(dir, name);
}

QString Utility::appDocumentsDir()
{
    return AppPaths::documentsDir();
}

QString Utility::appCacheDir()
{
    return AppPaths::cachesDir();
}

QString Utility::appCacheFile(const QString &name)
{
    const QString dir = appCacheDir();
    return dir.isEmpty() ? QString() : joined(dir, name);
}

QString Utility::AppDocumentSmileDir()
{
    return ensuredFolder(appDocumentsFile(QStringLiteral("smiles")));
}

QString Utility::AppDocumentPhotoDir()
{
    return ensuredFolder(appDocumentsFile(QStringLiteral("photos")));
}

QString Utility::appDocumentsFile(const QString &name)
{
    const QString dir = appDocumentsDir();
    return dir.isEmpty() ? QString() : joined(dir, name);
}

QWidget *Utility::loadNib(const QString &className)
{
    return UiLoader::loadNib(className, className);
}

bool Utility::FileIsExist(const QString &path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

bool Utility::CreaterFolder(const QString &path)
{
    if (path.isEmpty())
        return false;
    // Tested first so that an existing path returns without a call to mkpath, which would also
    // make missing parents.
    if (FileIsExist(path))
        return true;
    if (QDir().mkpath(path))
        return true;
    qCInfo(lcMolan).noquote() << QStringLiteral("Create %1 failed!").arg(path);
    return false;
}

bool Utility::DeleteFile(const QString &path)
{
    // No path names nothing, so nothing is left there.
    if (path.isEmpty())
        return true;
    const QFileInfo info(path);
    // A dangling link doesn't "exist" to QFileInfo but still has to be removed, hence the link
    // test.
    if (!info.exists() && !info.isSymLink())
        return true;
    // A link to a folder falls through to the plain remove, which deletes the link and leaves the
    // folder's contents alone.
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

bool Utility::CpFile(const QString &filePath, const QString &folderPath)
{
    const QFileInfo source(filePath);
    if (filePath.isEmpty() || folderPath.isEmpty() || !source.isFile())
        return false;
    const QString target = joined(folderPath, source.fileName());
    // Into its own folder: the file is already the copy.
    if (QFileInfo(target).exists() && QFileInfo(target).canonicalFilePath() == source.canonicalFilePath())
        return true;

    // Only a regular file of a bounded size is copied; the copy replaces an older one only once it
    // is whole, every write checked.
    const StoredFile::Contents input = StoredFile::read(filePath);
    if (input.outcome != StoredFile::Outcome::Read || !StoredFileWriter::shared().writeNow(target, input.bytes).ok)
        return false;
    // The writer received only bytes, so the source's mode is carried over here. The result isn't
    // checked: a copy whose mode could not be set still counts as done.
    QFile::setPermissions(target, source.permissions());
    return true;
}

QString Utility::DeviceListDir()
{
    // Only names the folder. Unlike the calendar, smiles and photos getters, it creates nothing,
    // so whoever writes there must make it.
    return appDocumentsFile(QStringLiteral("sn_list"));
}

QString Utility::LocalDevicePath()
{
    return joined(DeviceListDir(), QStringLiteral("local.data"));
}

QString Utility::DeviceListPath()
{
    return joined(DeviceListDir(), QStringLiteral("list.data"));
}

QString Utility::DeviceListIconDir()
{
    return joined(DeviceListDir(), QStringLiteral("icons"));
}

QString Utility::DeviceListIconPath(const QString &name)
{
    return joined(DeviceListIconDir(), name);
}

QString Utility::StringFromFrequency(quint64 hertz)
{
    static const char *const units[] = {"KHz", "MHz", "GHz", "THz", "PHz"};
    quint64 scale = 1000;
    for (const char *unit : units) {
        // 2,400,000 fails at KHz, since 2400 is not below 1000, and at MHz gives 2.4, printed "2
        // MHz". Dividing hertz rather than multiplying scale compares without overflow. Values
        // under 1000, or from 10^18 up, end as plain Hz.
        if (hertz >= scale && hertz / 1000 < scale)
            return QString::asprintf("%.0f %s", static_cast<double>(hertz) / static_cast<double>(scale), unit);
        scale *= 1000;
    }
    return QString::asprintf("%.0f Hz", static_cast<double>(hertz));
}

QString Utility::StringFromDiskSize(quint64 bytes)
{
    const double size = static_cast<double>(bytes);
    QString text;
    // The limits belong to the smaller unit: exactly 1048576 bytes reads "1024KB", one byte more
    // "1MB". Only GB keeps a decimal.
    if (bytes <= 1048576ull)
        text = QString::asprintf("%.0fKB", size / 1024.0);
    else if (bytes <= 1073741824ull)
        text = QString::asprintf("%.0fMB", size / 1048576.0);
    else
        text = QString::asprintf("%.1fGB", size / 1073741824.0);
    return text.isEmpty() ? QStringLiteral("0 KB") : text;
}

QVariant Utility::DreeDiskSpace()
{
    struct statvfs info {};
    if (::statvfs(QFile::encodeName(QDir::homePath()).constData(), &info) != 0) {
        // Copied at once, as building the log text may itself change errno.
        const int code = errno;
        qCInfo(lcMolan).noquote() << QStringLiteral("Error Obtaining File System Info: Domain = %1, Code = %2")
                                 .arg(QStringLiteral("POSIX"))
                                 .arg(code);
        return QVariant();
    }
    // Blocks are counted in units of f_frsize; widening before the multiplication keeps large
    // disks from overflowing where the fields are 32 bits wide.
    return QVariant::fromValue<qulonglong>(static_cast<qulonglong>(info.f_bfree) * info.f_frsize);
}

QString Utility::DreeDiskSpaceString()
{
    const QVariant space = DreeDiskSpace();
    // A failed query gives a null text, which stays distinct from the "0KB" of a full disk.
    return space.isValid() ? StringFromDiskSize(space.toULongLong()) : QString();
}

QVariant Utility::GetUserDefaults(const QString &key)
{
    if (key.isEmpty())
        return QVariant();
    return UserDefaults::standard().objectForKey(key);
}

void Utility::SetUserDefaults(const QString &key, const QVariant &object)
{
    // An invalid value is ignored, so a stored key can't be cleared through here.
    if (key.isEmpty() || !object.isValid())
        return;
    UserDefaults &defaults = UserDefaults::standard();
    defaults.setObject(object, key);
    defaults.synchronize();
}

quint64 Utility::DeviceSystemMajorVersion()
{
    // "7.1.2" gives 7. Worked out once and then fixed, with 0 standing for a version that gave no
    // positive number.
    static const quint64 major = [] {
        const qint64 value = NumberText::leadingInteger(DeviceProfile::systemVersion().section(QLatin1Char('.'), 0, 0));
        return value > 0 ? static_cast<quint64>(value) : 0;
    }();
    return major;
}

bool Utility::isIOS4Late()
{
    return IOSVersion40Late();
}

bool Utility::isiPad()
{
    return IOSVersion32Late() && DeviceProfile::isiPad();
}

bool Utility::isIPadDevice()
{
    // The model is asked too because isiPad is false below system 3.2, whatever the device.
    return isiPad() || deviceModel().toLower().contains(QLatin1String("ipad"));
}

bool Utility::isIPhoneDevice()
{
    return isiPhone() || deviceModel().toLower().contains(QLatin1String("iphone"));
}

bool Utility::isIPodDevice()
{
    return deviceModel().toLower().contains(QLatin1String("ipod"));
}

bool Utility::isiPhone()
{
    // Versions below 3.2, including an unreadable one that counts as 0, answer as a phone, so
    // isiPhone and isiPad are never both false for want of a version.
    return !IOSVersion32Late() || DeviceProfile::isiPhone();
}

bool Utility::isScreenDoubleScale()
{
    if (!IOSVersion32Late())
        return false;
    const QScreen *screen = QGuiApplication::primaryScreen();
    // A ratio of 1.25 already counts as double and 1.0 does not; without a screen the answer is
    // no.
    return screen && screen->devicePixelRatio() > 1.2;
}

bool Utility::isNormalIPhoneDevice()
{
    return screenModeIs(320, 480);
}

bool Utility::isRetainDevice()
{
    return screenModeIs(640, 960);
}

bool Utility::isRetain5Device()
{
    return screenModeIs(640, 1136);
}

bool Utility::isRetain6Device()
{
    return screenModeIs(750, 1334);
}

bool Utility::isRetain6PlusDevice()
{
    return screenModeIs(1242, 2208);
}

float Utility::CurrentIOSVersion()
{
    // Atomic because any thread may ask. Two first callers may both parse the version, but they
    // store the same value.
    static std::atomic<float> cached{0.0f};
    const float known = cached.load();
    if (known > 1.0f)
        return known;
    const float version = static_cast<float>(NumberText::leadingDouble(DeviceProfile::systemVersion()));
    // Nothing is stored for an unreadable version, so the next call tries again.
    if (version > 0.0f)
        cached.store(version);
    return version;
}

// The thresholds are 32-bit floats, as the version is, so a version of 7.9 passes the 8.0 test.
bool Utility::IOSVersion32Late() { return CurrentIOSVersion() > 3.19f; }
bool Utility::IOSVersion40Late() { return CurrentIOSVersion() > 3.9f; }
bool Utility::IOSVersion41Late() { return CurrentIOSVersion() > 3.9f; }
// Strictly above 4.19, so 4.2 passes and 4.19 itself does not.
bool Utility::IOSVersion42Late() { return CurrentIOSVersion() > 4.19f; }
bool Utility::IOSVersion43Late() { return CurrentIOSVersion() > 4.29f; }
bool Utility::IOSVersion50Late() { return CurrentIOSVersion() > 4.9f; }
bool Utility::IOSVersion51Late() { return CurrentIOSVersion() >= 5.08f; }
bool Utility::IOSVersion52Late() { return CurrentIOSVersion() >= 5.18f; }
bool Utility::IOSVersion60Late() { return static_cast<double>(CurrentIOSVersion()) >= 5.9; }
bool Utility::IOSVersion70Late() { return static_cast<double>(CurrentIOSVersion()) >= 6.9; }
bool Utility::IOSVersion80Late() { return static_cast<double>(CurrentIOSVersion()) >= 7.9; }
