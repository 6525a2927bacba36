/*
 * Holds the app's settings, the colours derived from them, the favourite topics and the blacklist
 * of posters. defaultSetting() restores the shared instance from the user defaults or makes a
 * fresh one, then publishes its theme. Setters store a value, recompute what depends on it, save
 * soon or at once, and emit keyChanged. The main values travel as one keyed archive, the password
 * goes to the secret store, and the blacklist has its own file, lock and change flag. While an
 * archive is being decoded, the same setters run with saving switched off.
 */
#include "services/Settings.h"

#include "platform/AppLog.h"
#include "platform/AppPaths.h"
#include "forum/Model/BBSArea.h"
#include "forum/Model/BBSTopic.h"
#include "services/BBSLoginCenter.h"
#include "services/BBSUser.h"
#include "services/SecretStore.h"
#include "platform/StorageLossReport.h"
#include "platform/StoredFile.h"
#include "platform/StoredFileWriter.h"
#include "foundation/Common/ThemeCenter.h"
#include "platform/DialogLook.h"
#include "platform/DelayedPerform.h"
#include "forum/Model/Favories.h"
#include "forum/Model/History.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/NotificationCenter.h"
#include "foundation/EXLib/UIKit-EX/UIColor+ex.h"
#include "platform/UserDefaults.h"

#include <QDebug>
#include <QFile>
#include <QMutexLocker>

namespace {
const QString kBlackListChanged = QStringLiteral("__VL_BL_VC_CHANGED__");
const QString kFilterPostersFile = QStringLiteral("filterposters");
const QString kSettingKey = QStringLiteral("setting");
// Names the pending delayed save; scheduling and cancelling must use the same key to find each
// other.
const QString kSaveSoonKey = QStringLiteral("saveSetting");

// Also the replacement for a brightness outside the accepted range.
constexpr qint64 kDefaultBrightness = 80;

// The bounds are the ends of the scale in nightTextLevel(); widening one without the other would
// give levels outside 150 to 255.
bool isBrightnessInRange(qint64 brightness)
{
    return brightness >= 50 && brightness <= 255;
}

QColor colour(const char *text)
{
    return UIColor_ex::vl_colorWithString(QString::fromLatin1(text));
}

// Takes a fraction from 0 to 1, so callers divide their 0 to 255 levels by 255.
QColor grey(double level)
{
    return QColor::fromRgbF(float(level), float(level), float(level), 1.0f);
}

// Night text must stay readable (4.5:1) on the lightest night row, the selected one ("282828FF").
// The brightness (50 to 255) spans the grey levels from the dimmest readable text to white, so
// every position of its slider still changes the text; secondary text is two thirds as bright,
// but never below its own readable floor.
constexpr double kNightDimmestText = 150;
// Up to a brightness of 172 this floor decides the secondary level; from 173 on, two thirds of the
// text level exceeds it.
constexpr double kNightDimmestSecondary = 142;

double nightTextLevel(qint64 brightness)
{
    // A straight line from 50 → 150 to 255 → 255. The default 80 gives 150 + 30 * 105 / 205, about
    // 165.4.
    return kNightDimmestText + double(brightness - 50) * (255 - kNightDimmestText) / (255 - 50);
}

double nightSecondaryLevel(qint64 brightness)
{
    // At brightness 80 the product is about 110, so the floor of 142 is used; at 255 it is about
    // 170 and stands.
    return qMax(nightTextLevel(brightness) * 0.667, kNightDimmestSecondary);
}

// Marks which instance is the shared one. Delayed saves and theme changes compare against it, so
// another instance neither schedules a save nor repaints the app.
Settings *g_defaultSetting = nullptr;

// The blacklist file as read: the list, or why the file that is there could not be read.
struct FilterPostersFile {
    QStringList posters;
    // Separates a list that is empty because reading failed from one that really is empty;
    // saveFilterPosters() treats the two differently.
    bool unread = false;
    // Damaged covers a file whose bytes were read but do not decode to a list; a file that cannot
    // be read at all sets Unreadable.
    StorageLossReport::Loss::Kind kind = StorageLossReport::Loss::Kind::Damaged;
    QString reason;
};

// The file is a keyed archive whose root is the list. A missing file is an empty list.
FilterPostersFile readFilterPostersFile()
{
    FilterPostersFile result;
    StoredFileWriter &writer = StoredFileWriter::shared();
    writer.removeLeftovers(AppPaths::documentsDir(), kFilterPostersFile);
    const StoredFile::Contents file = writer.read(AppPaths::documentsFile(kFilterPostersFile));
    // No file is a normal first start: unread stays false, so the first save has nothing to keep
    // aside.
    if (file.outcome == StoredFile::Outcome::Missing)
        return result;
    if (file.outcome == StoredFile::Outcome::Unreadable) {
        result.unread = true;
        result.kind = StorageLossReport::Loss::Kind::Unreadable;
        result.reason = file.errorText;
        return result;
    }
    QString error;
    const QVariant root = KeyedUnarchiver::unarchiveValue(file.bytes, &error);
    if (root.typeId() != QMetaType::QVariantList) {
        result.unread = true;
        result.reason = error.isEmpty() ? QStringLiteral("the archive holds no list") : error;
        return result;
    }
    const QVariantList list = root.toList();
    for (const QVariant &entry : list) {
        // Entries of another type are skipped and the rest of the list is kept.
        if (entry.typeId() == QMetaType::QString)
            result.posters.append(entry.toString());
    }
    return result;
}

void writeFilterPostersFile(const QStringList &posters)
{
    QString error;
    const QByteArray data = KeyedArchiver::archivedData(QVariant(posters), &error);
    // An empty archive means archiving failed. Returning leaves the file on disk as it was instead
    // of replacing it with nothing.
    if (data.isEmpty()) {
        qWarning().noquote() << QStringLiteral("filterposters not saved: %1").arg(error);
        return;
    }
    // Off the window's thread; a failed write is told once and tried again by the writer.
    StoredFileWriter::shared().save({AppPaths::documentsFile(kFilterPostersFile), data});
}
} // namespace

Settings *Settings::defaultSetting()
{
    if (g_defaultSetting)
        return g_defaultSetting;
    // Never released: it lives until the process ends, past every static of the platform.
    auto *shared = new std::shared_ptr<Settings>(fromDefaults(UserDefaults::standard()));
    // Nothing usable was stored, so the built-in defaults apply.
    if (!*shared)
        *shared = std::make_shared<Settings>();
    // Set before the calls below, because publishTheme() does nothing for an instance that is not
    // the shared one, and a nested defaultSetting() call must find this instance instead of
    // building a second one.
    g_defaultSetting = shared->get();
    // The history store sits below the settings: it hears its limit from here, now and on change.
    History::defaultHistory()->setHistoryEntry(g_defaultSetting->historyEntry());
    // The key has to be spelled as setHistoryEntry() emits it, or later changes of the limit would
    // not reach the history.
    QObject::connect(g_defaultSetting, &Settings::keyChanged, History::defaultHistory(), [](const QString &key) {
        if (key == QLatin1String("historyEntry") && g_defaultSetting)
            History::defaultHistory()->setHistoryEntry(g_defaultSetting->historyEntry());
    });
    // Setters that ran during decoding could not publish, since the shared pointer was not set
    // yet; the restored theme goes out here for the first time.
    g_defaultSetting->publishTheme();
    // The favourites and the blacklist are read now, with the launch's other stored files, so that
    // one that cannot be read is told (and restored from its last good copy) at launch rather than
    // when, if ever, it is first used.
    Favories::defaultFavories();
    g_defaultSetting->filterPosters();
    return g_defaultSetting;
}

std::shared_ptr<Settings> Settings::fromDefaults(UserDefaults &defaults)
{
    // A damaged archive is kept aside and gives way to its last good copy, or dropped; another
    // class's archive is ignored but kept.
    std::shared_ptr<Coding> object;
    // The callback both decodes the value and judges it: its result tells the defaults whether the
    // stored bytes are usable, and the decoded object stays in the captured variable.
    const UserDefaults::ValueRead outcome = defaults.readValue(kSettingKey, [&object](const QVariant &stored, QString *error) {
        object = stored.typeId() == QMetaType::QByteArray ? KeyedUnarchiver::unarchiveObject(stored.toByteArray(), error) : nullptr;
        if (!object && error->isEmpty())
            *error = QStringLiteral("not a keyed archive");
        // Any object that decodes is accepted, whatever its class, so a foreign archive is not
        // treated as damaged. The cast at the end then gives null for it.
        return object != nullptr;
    });
    if (outcome == UserDefaults::ValueRead::Lost) {
        defaults.synchronize();
        return nullptr;
    }
    return std::dynamic_pointer_cast<Settings>(object);
}

std::shared_ptr<Settings> Settings::fromArchive(const QByteArray &data, QString *error)
{
    return KeyedUnarchiver::unarchiveObject<Settings>(data, error);
}

QByteArray Settings::archive() const
{
    // A non-owning handle: the archiver only reads the instance.
    const std::shared_ptr<const Coding> self(std::shared_ptr<const Coding>(), this);
    return KeyedArchiver::archivedData(self);
}

// Archiving has a side effect: it also passes the password on to the secret store.
void Settings::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encodeObject(QVariant(m_username), QStringLiteral("username"));
    // The password goes to the desktop's secret store, never into the settings file.
    SecretStore::shared().setPassword(m_username, m_password);
    coder.encodeBool(m_loadImage, QStringLiteral("loadImage"));
    coder.encodeBool(m_autoFullScreen, QStringLiteral("autoFullScreen"));
    coder.encodeBool(m_enableFastOperation, QStringLiteral("enableFastOperation"));
    coder.encodeInt32(m_fontType, QStringLiteral("fontType"));
    coder.encodeInt32(m_historyEntry, QStringLiteral("historyEntry"));
    coder.encodeInt32(m_filterOption, QStringLiteral("filterOption"));
    coder.encodeInt32(m_favorOption, QStringLiteral("favorOption"));
    // Writes the member and not bbsArray(), which joins the dynamic areas on. Those have their own
    // key and would otherwise come back twice after loading.
    if (!m_bbsArray.isEmpty())
        coder.encodeObjects(m_bbsArray, QStringLiteral("bbsArray"));
    coder.encodeObjects(m_bbsDynamicArray, QStringLiteral("bbsDynamicArray"));
    coder.encodeBool(m_night, QStringLiteral("night"));
    coder.encodeInt64(m_brightness, QStringLiteral("brightness"));
    coder.encodeInt64(m_webSliderLeft, QStringLiteral("webSliderLeft"));
    coder.encodeBool(m_hasWeather, QStringLiteral("hasWeather"));
    coder.encodeBool(m_useGPSToLocalCity, QStringLiteral("useGPSToLocalCity"));
    coder.encodeFloat(m_favorVersion, QStringLiteral("favorVersion"));
    coder.encodeInt32(m_cacheModal, QStringLiteral("cacheModal"));
    coder.encodeInt64(m_threadBKOption, QStringLiteral("threadBKOption"));
    coder.encodeBool(m_showTip1, QStringLiteral("showTip1"));
    coder.encodeBool(m_enableFilter, QStringLiteral("enableFilter"));
    // The key is left out until the list has been made, so that after loading favorTopics() still
    // derives it from the areas. Writing an empty list would count as made and stop that.
    if (m_favorTopicsMade)
        coder.encodeObjects(m_favorTopics, QStringLiteral("favorTopics"));
}

void Settings::initWithCoder(KeyedUnarchiver &coder)
{
    // Every stored key goes through its setter, in the order they are written, so derived
    // colours follow; keys the archive lacks keep their defaults.
    m_decoding = true;
    auto has = [&coder](const char *key) { return coder.containsValueForKey(QLatin1String(key)); };
    // The user name has to come first, as it is the account under which the password is looked up
    // or stored just below.
    if (has("username"))
        setUsername(coder.decodeStringForKey(QStringLiteral("username")));
    if (has("password")) {
        // An older file kept it in clear text: it moves to the secret store at the next save.
        setPassword(coder.decodeStringForKey(QStringLiteral("password")));
        // The secret store gets the password right away; the clear text leaves the settings when
        // the archive is next written, since encodeWithCoder() has no such key.
        SecretStore::shared().setPassword(m_username, m_password);
    } else if (!m_username.isEmpty()) {
        setPassword(SecretStore::shared().password(m_username));
    }
    if (has("loadImage"))
        setLoadImage(coder.decodeBoolForKey(QStringLiteral("loadImage")));
    if (has("autoFullScreen"))
        setAutoFullScreen(coder.decodeBoolForKey(QStringLiteral("autoFullScreen")));
    if (has("enableFastOperation"))
        setEnableFastOperation(coder.decodeBoolForKey(QStringLiteral("enableFastOperation")));
    if (has("fontType"))
        setFontType(coder.decodeInt32ForKey(QStringLiteral("fontType")));
    if (has("historyEntry"))
        setHistoryEntry(coder.decodeInt32ForKey(QStringLiteral("historyEntry")));
    if (has("filterOption"))
        setFilterOption(coder.decodeInt32ForKey(QStringLiteral("filterOption")));
    if (has("favorOption"))
        setFavorOption(coder.decodeInt32ForKey(QStringLiteral("favorOption")));
    if (has("bbsArray"))
        setBbsArray(coder.decodeObjectsForKey<BBSArea>(QStringLiteral("bbsArray")));
    if (has("bbsDynamicArray"))
        setBbsDynamicArray(coder.decodeObjectsForKey<BBSArea>(QStringLiteral("bbsDynamicArray")));
    // Night comes before brightness and the background option, because both of their setters
    // choose colours by m_night.
    if (has("night"))
        setNight(coder.decodeBoolForKey(QStringLiteral("night")));
    if (has("brightness"))
        setBrightness(coder.decodeInt64ForKey(QStringLiteral("brightness")));
    if (has("webSliderLeft")) {
        const qint64 slider = coder.decodeInt64ForKey(QStringLiteral("webSliderLeft"));
        // Values above 2 fall back to 1, so a stored 5 becomes 1 while 2 stays 2.
        setWebSliderLeft(slider > 2 ? 1 : slider);
    }
    if (has("hasWeather"))
        setHasWeather(coder.decodeBoolForKey(QStringLiteral("hasWeather")));
    if (has("useGPSToLocalCity"))
        setUseGPSToLocalCity(coder.decodeBoolForKey(QStringLiteral("useGPSToLocalCity")));
    if (has("favorVersion"))
        setFavorVersion(coder.decodeFloatForKey(QStringLiteral("favorVersion")));
    if (has("cacheModal"))
        setCacheModal(coder.decodeInt32ForKey(QStringLiteral("cacheModal")));
    if (has("threadBKOption"))
        setThreadBKOption(coder.decodeInt64ForKey(QStringLiteral("threadBKOption")));
    if (has("showTip1"))
        setShowTip1(coder.decodeBoolForKey(QStringLiteral("showTip1")));
    if (has("enableFilter"))
        setEnableFilter(coder.decodeBoolForKey(QStringLiteral("enableFilter")));
    // Also marks the list as made, so even a stored empty list is kept and not derived again.
    if (has("favorTopics"))
        setFavorTopics(coder.decodeObjectsForKey<BBSTopic>(QStringLiteral("favorTopics")));
    // From here on setters save again, provided this is the shared instance.
    m_decoding = false;
}

Settings::Settings(QObject *parent) : QObject(parent)
{
    commonSetUp();
}

Settings::~Settings()
{
    if (g_defaultSetting == this)
        g_defaultSetting = nullptr;
}

void Settings::commonSetUp()
{
    if (!isBrightnessInRange(m_brightness))
        m_brightness = kDefaultBrightness;
    // The two lists run in parallel: one option picks backgroundColor2 from the first and
    // backgroundColor from the second. Option 2 gives F9F9EB with F7F7E0. Add or remove entries in
    // both.
    m_threadColors = {colour("FFFFFFFF"), colour("FCFFFCFF"), colour("F9F9EBFF"), colour("FDF7FCFF")};
    m_threadColors_op = {colour("F7F7F7FF"), colour("F8FDF8FF"), colour("f7f7e0FF"), colour("F4E8F2FF")};
    // Has to follow the two lists, since the day colours are looked up in them.
    udpateColors();
    NotificationCenter::defaultCenter().addObserver(this, kBlackListChanged,
        [this](const Notification &notification) { blackListChangedNotification(notification); });
}

// Derives the whole set of colours from the night flag, the brightness and the background option.
// It tells nobody; a caller that changes the look must call publishTheme() afterwards.
void Settings::udpateColors()
{
    if (m_night) {
        m_backgroundColor = colour("121212FF");
        m_backgroundColor2 = colour("181818FF");
        m_seperateColor = colour("282828FF");
        m_line3D1 = colour("0A0A0AFF");
        m_line3D2 = colour("1D1D1DFF");
        m_navLine = colour("282828FF");
        m_tabLine = colour("282828FF");
        m_frontColor = grey(nightTextLevel(m_brightness) / 255.0);
        m_frontGrayColor = grey(nightSecondaryLevel(m_brightness) / 255.0);
        m_hightLightColor = colour("282828FF");
        m_blockColor = colour("202020FF");
        m_borderColor = colour("282828FF");
        return;
    }
    m_backgroundColor = colour("F7F7F7FF");
    m_backgroundColor2 = Qt::white;
    // An option outside the list keeps the plain pair set just above, white on F7F7F7. The check
    // also protects at(), which must not be given an index out of range.
    if (m_threadBKOption >= 0 && m_threadBKOption < m_threadColors.size()) {
        m_backgroundColor2 = m_threadColors.at(int(m_threadBKOption));
        if (m_threadBKOption < m_threadColors_op.size())
            m_backgroundColor = m_threadColors_op.at(int(m_threadBKOption));
    }
    m_seperateColor = colour("C8C8C8FF");
    m_line3D1 = colour("DEDEDEFF");
    m_line3D2 = colour("FFFFFFFF");
    m_navLine = colour("B2B2B2FF");
    m_tabLine = colour("B2B2B2FF");
    m_frontColor = grey(10 / 255.0);
    m_frontGrayColor = grey(30 / 255.0);
    m_hightLightColor = grey(220 / 255.0);
    m_blockColor = Qt::white;
    m_borderColor = grey(202 / 255.0);
}

// Carries the night flag and surface colours but not the text colours, which is why
// setBrightness() has no theme to publish.
Theme Settings::theme() const
{
    return Theme{.night = m_night,
                 .backgroundColor = m_backgroundColor,
                 .navLine = m_navLine,
                 .backgroundColor2 = m_backgroundColor2,
                 .seperateColor = m_seperateColor,
                 .hightLightColor = m_hightLightColor,
                 .blockColor = m_blockColor,
                 .borderColor = m_borderColor};
}

void Settings::publishTheme() const
{
    if (this == g_defaultSetting) {
        // The platform's own dialogs follow the night too.
        DialogLook::setDark(m_night);
        ThemeCenter::shared().setTheme(theme());
    }
}

// Common end of the simple setters. It does not compare old and new values, so setting the same
// value again still schedules a save and emits the signal; during decoding the signal goes out but
// nothing is saved.
void Settings::changed(const QString &key)
{
    scheduleSave();
    Q_EMIT keyChanged(key);
}

void Settings::scheduleSave()
{
    if (m_decoding || this != g_defaultSetting)
        return;
    // The wait counts from the first unsaved change: a burst of changes cannot put the save off.
    // It is the defaults' own, and the save hands the archive over at once, so the write is asked
    // for within the defaults' bound.
    if (!DelayedPerform::isPending(this, kSaveSoonKey))
        DelayedPerform::perform(this, kSaveSoonKey, UserDefaults::saveDelayMs, [this] { saveSetting(); });
}

void Settings::saveSetting()
{
    // Needed in addition to the check in scheduleSave(), because some setters, such as setNight(),
    // call this directly while the archive is only half read.
    if (m_decoding)
        return;
    // This save covers whatever the delayed one was waiting to write.
    DelayedPerform::cancel(this, kSaveSoonKey);
    // Hands the password to the secret store on the way. If it changed, that can wait in the run
    // loop for up to five seconds, and other events may run in the meantime.
    const QByteArray data = archive();
    // When archiving yields nothing, the settings stored earlier are kept. The blacklist below is
    // saved either way, as it does not depend on the archive.
    if (!data.isEmpty()) {
        UserDefaults &defaults = UserDefaults::standard();
        defaults.setObject(data, kSettingKey);
        defaults.synchronize();
    }
    saveFilterPosters();
}

void Settings::didChangeUpdate()
{
    saveSetting();
}

void Settings::setUsername(const QString &username) { m_username = username; changed(QStringLiteral("username")); }
// Changes the member alone; the secret store learns of it when the settings are next archived.
void Settings::setPassword(const QString &password) { m_password = password; changed(QStringLiteral("password")); }

void Settings::setLoadImage(bool loadImage)
{
    // Returns early for an unchanged value because this setter saves at once, without the delay
    // that gathers bursts of changes.
    if (loadImage == m_loadImage)
        return;
    m_loadImage = loadImage;
    saveSetting();
    Q_EMIT keyChanged(QStringLiteral("loadImage"));
}

void Settings::setAutoFullScreen(bool value) { m_autoFullScreen = value; changed(QStringLiteral("autoFullScreen")); }
void Settings::setEnableFastOperation(bool value) { m_enableFastOperation = value; changed(QStringLiteral("enableFastOperation")); }
void Settings::setFontType(qint32 fontType) { m_fontType = fontType; changed(QStringLiteral("fontType")); }
void Settings::setHistoryEntry(qint32 historyEntry) { m_historyEntry = historyEntry; changed(QStringLiteral("historyEntry")); }
void Settings::setFilterOption(qint32 filterOption) { m_filterOption = filterOption; changed(QStringLiteral("filterOption")); }
void Settings::setFavorOption(qint32 favorOption) { m_favorOption = favorOption; changed(QStringLiteral("favorOption")); }

// The order matters to listeners: colours are recomputed, the theme is published and the state is
// saved before the signal goes out, so a slot that repaints finds everything in the new mode.
void Settings::setNight(bool night)
{
    m_night = night;
    udpateColors();
    publishTheme();
    saveSetting();
    Q_EMIT keyChanged(QStringLiteral("night"));
}

void Settings::setBrightness(qint64 brightness)
{
    // A value out of range is replaced by the default and not moved to the nearest bound: 300
    // becomes 80, not 255.
    m_brightness = isBrightnessInRange(brightness) ? brightness : kDefaultBrightness;
    // Repeats the text colours of udpateColors() without touching the others; a change to either
    // place has to be made in both.
    if (m_night) {
        m_frontColor = grey(nightTextLevel(m_brightness) / 255.0);
        m_frontGrayColor = grey(nightSecondaryLevel(m_brightness) / 255.0);
    } else {
        m_frontColor = grey(10 / 255.0);
        m_frontGrayColor = grey(30 / 255.0);
    }
    changed(QStringLiteral("brightness"));
}

void Settings::setWebSliderLeft(qint64 webSliderLeft) { m_webSliderLeft = webSliderLeft; changed(QStringLiteral("webSliderLeft")); }
void Settings::setHasWeather(bool hasWeather) { m_hasWeather = hasWeather; changed(QStringLiteral("hasWeather")); }
void Settings::setUseGPSToLocalCity(bool value) { m_useGPSToLocalCity = value; changed(QStringLiteral("useGPSToLocalCity")); }
void Settings::setFavorVersion(float favorVersion) { m_favorVersion = favorVersion; changed(QStringLiteral("favorVersion")); }
void Settings::setCacheModal(qint32 cacheModal) { m_cacheModal = cacheModal; changed(QStringLiteral("cacheModal")); }
void Settings::setShowTip1(bool showTip1) { m_showTip1 = showTip1; changed(QStringLiteral("showTip1")); }
void Settings::setEnableFilter(bool enableFilter) { m_enableFilter = enableFilter; changed(QStringLiteral("enableFilter")); }

void Settings::setThreadBKOption(qint64 option)
{
    m_threadBKOption = option;
    // At night the option is remembered but does not show; setNight(false) applies it through
    // udpateColors().
    if (m_night) {
        m_backgroundColor2 = colour("181818FF");
    } else if (option >= 0 && option < m_threadColors.size() && option < m_threadColors_op.size()) {
        // Both colours come from the same index, as in udpateColors(): option 1 gives FCFFFC with
        // F8FDF8.
        m_backgroundColor2 = m_threadColors.at(int(option));
        m_backgroundColor = m_threadColors_op.at(int(option));
    } else {
        m_backgroundColor2 = Qt::white;
    }
    publishTheme();
    changed(QStringLiteral("threadBKOption"));
}

float Settings::screenBrightness() const
{
    return 1.0f;
}

void Settings::setScreenBrightness(float)
{
}

int Settings::keyboardAppearance() const { return m_night ? 1 : 0; }
int Settings::actionSheetStyle() const { return m_night ? 1 : 0; }
int Settings::barStyle() const { return m_night ? 1 : 0; }
int Settings::activityIndicatorViewStyle() const { return m_night ? 1 : 2; }

QImage Settings::placeholderImage() const
{
    // Loaded from the resource file at every call. A file that cannot be read gives a null image.
    return QImage(AppPaths::resourceFile(m_night ? QStringLiteral("bbs_thumbnail_placeholder_nt.png")
                                                 : QStringLiteral("bbs_thumbnail_placeholder.png")));
}

QString Settings::threadCssModel() const
{
    // Gives "day2" for option 2, and "night" whatever the option is.
    return m_night ? QStringLiteral("night") : QStringLiteral("day%1").arg(m_threadBKOption);
}

QColor Settings::titleSelectedColor() const
{
    return Theme::segmentSelectedColorFor(m_night);
}

QFont Settings::readedTextFont() const
{
    // 15 screen pixels, as a list row's title (ItemCell::titleFont).
    QFont font;
    font.setPixelSize(15);
    return font;
}

QColor Settings::cellNameDayColor() const
{
    return UIColor_ex::lightGrayExColor();
}

QColor Settings::cellTitleTextAtNightVisitedColor() const
{
    // Three quarters of the brightness as a grey level, so 80 gives about 0.24 and 255 gives 0.75;
    // the 0.55 opacity dims it further against the row behind.
    const float level = float(m_brightness * 0.75 / 255.0);
    return QColor::fromRgbF(level, level, level, 0.55f);
}

// Joins the fixed and the dynamic areas, but answers an empty list while there are no fixed ones,
// even if dynamic areas exist. The list is a new one, though its areas are shared with the
// settings.
QList<std::shared_ptr<BBSArea>> Settings::bbsArray() const
{
    if (m_bbsArray.isEmpty() || m_bbsDynamicArray.isEmpty())
        return m_bbsArray;
    return m_bbsArray + m_bbsDynamicArray;
}

void Settings::setBbsArray(const QList<std::shared_ptr<BBSArea>> &areas)
{
    // Expects the fixed areas alone. Passing back what bbsArray() returned would store the dynamic
    // areas here as well, and the next call would list them twice.
    m_bbsArray = areas;
    changed(QStringLiteral("bbsArray"));
}

void Settings::setBbsDynamicArray(const QList<std::shared_ptr<BBSArea>> &areas)
{
    m_bbsDynamicArray = areas;
    changed(QStringLiteral("bbsDynamicArray"));
}

// Makes the list on first use by collecting the topics marked as favourites in the areas. After
// that it is kept separately and changes through setFavorTopics() and updateTopic().
QList<std::shared_ptr<BBSTopic>> Settings::favorTopics()
{
    if (!m_favorTopicsMade) {
        m_favorTopicsMade = true;
        m_favorTopics.clear();
        for (const auto &area : bbsArray()) {
            for (const auto &topic : area->list()) {
                // A copy is stored, so the list holds its own topic objects and not those of the
                // areas.
                if (topic && topic->favor())
                    m_favorTopics.append(topic->copy());
            }
        }
    }
    return m_favorTopics;
}

void Settings::setFavorTopics(const QList<std::shared_ptr<BBSTopic>> &topics)
{
    m_favorTopics = topics;
    m_favorTopicsMade = true;
    changed(QStringLiteral("favorTopics"));
}

// Puts a topic into the dynamic area equal to the given one, or takes the given area in as a new
// one. True means the topic is there afterwards, including when it already was; false is returned
// for a null argument.
bool Settings::addTopic(const std::shared_ptr<BBSTopic> &topic, const std::shared_ptr<BBSArea> &area)
{
    if (!topic || !area)
        return false;
    for (const auto &own : std::as_const(m_bbsDynamicArray)) {
        if (own->isEqual(area)) {
            if (own->containsTopic(topic))
                return true;
            // Goes into the area already held, which may be another object than the one passed in.
            own->addObject(topic);
            saveSetting();
            return true;
        }
    }
    // The caller's own area object is kept, not a copy, so later changes to it show here too.
    m_bbsDynamicArray.append(area);
    if (area->containsTopic(topic)) {
        scheduleSave();
        return true;
    }
    area->addObject(topic);
    saveSetting();
    return true;
}

void Settings::updateTopic(const std::shared_ptr<BBSTopic> &topic)
{
    if (!topic)
        return;
    // Makes sure the list has been made before it is searched; otherwise a favourite could be
    // appended to a list not yet collected from the areas.
    favorTopics();
    for (qsizetype i = 0; i < m_favorTopics.size(); ++i) {
        if (m_favorTopics.at(i)->isEqual(topic)) {
            // Removing while looping is fine because the function returns right after. A topic
            // that is still a favourite keeps its stored copy unchanged.
            if (!topic->favor())
                m_favorTopics.removeAt(i);
            scheduleSave();
            return;
        }
    }
    if (topic->favor()) {
        m_favorTopics.append(topic->copy());
        scheduleSave();
    }
}

bool Settings::removeTopic(const std::shared_ptr<BBSTopic> &topic, const std::shared_ptr<BBSArea> &area)
{
    if (!topic || !area)
        return false;
    for (const auto &own : std::as_const(m_bbsDynamicArray)) {
        if (own->isEqual(area)) {
            if (own->containsTopic(topic)) {
                own->removeObject(topic);
                saveSetting();
            }
            break;
        }
    }
    // True also when neither area nor topic was found; only null arguments give false. An area
    // that loses its last topic stays in the list.
    return true;
}

// Takes a topic that is no longer a favourite out of the dynamic areas; it marks nothing. True
// means one was removed, and a topic still marked as a favourite gives false at once.
bool Settings::setFavorTopic(const std::shared_ptr<BBSTopic> &topic, const std::shared_ptr<BBSArea> &area)
{
    if (!topic || topic->favor())
        return false;
    for (const auto &own : std::as_const(m_bbsDynamicArray)) {
        // Without an area the first one that contains the topic is used, and the search ends
        // there.
        if ((!area || own->isEqual(area)) && own->containsTopic(topic)) {
            own->removeObject(topic);
            saveSetting();
            return true;
        }
    }
    return false;
}

std::shared_ptr<BBSUser> Settings::currentUser() const
{
    return BBSLoginCenter::loginCenter()->currentUser();
}

std::shared_ptr<BBSAuthor> Settings::currentUserAuthor() const
{
    // Used without a null check, as in the next methods, so the login centre must have a user
    // object even when nobody is logged in.
    return currentUser()->showAuthor();
}

bool Settings::isLogined() const
{
    return currentUser()->logined();
}

std::optional<QList<QNetworkCookie>> Settings::requestUseCustomCookies() const
{
    const QList<QNetworkCookie> cookies = BBSLoginCenter::loginCenter()->mLoginResCookie();
    // No cookies is reported as no value and not as an empty list, so a caller can tell that there
    // is nothing to replace its usual cookies with.
    if (cookies.isEmpty())
        return std::nullopt;
    return cookies;
}

QString Settings::EULA() const
{
    return currentUser()->EULA();
}

bool Settings::isHaveUserNameAndPwd() const
{
    return !m_username.isEmpty() && !m_password.isEmpty();
}

// Reads the file on first use. The other blacklist methods call this while already holding the
// lock, so the mutex has to be recursive; a plain one would deadlock.
QStringList Settings::filterPosters()
{
    QMutexLocker locker(&m_filterLock);
    if (!m_filterPostersLoaded) {
        // Set before reading, so a file that fails is read and reported once and not at every
        // lookup.
        m_filterPostersLoaded = true;
        const FilterPostersFile file = readFilterPostersFile();
        m_filterPosters = file.posters;
        m_filterPostersUnread = file.unread;
        if (file.unread) {
            qWarning().noquote() << QStringLiteral("filterposters could not be read (%1); it is left as it is").arg(file.reason);
            StorageLossReport::shared().record({kFilterPostersFile, file.kind, file.reason, QString(), false, true});
        }
    }
    return m_filterPosters;
}

void Settings::setFilterPosters(const QStringList &posters)
{
    QMutexLocker locker(&m_filterLock);
    // Loads before replacing. Without it the first later lookup would read the file and overwrite
    // the new list, and the save would not know that the old file had been unreadable.
    filterPosters();
    m_filterPosters = posters;
    m_filterPostersChanged = true;
}

bool Settings::isFilterPoster(const QString &name)
{
    // A null name would compare equal to an empty entry in the list, so it is ruled out first. The
    // comparison is exact and case-sensitive.
    if (name.isNull())
        return false;
    QMutexLocker locker(&m_filterLock);
    return filterPosters().contains(name);
}

void Settings::addFilterPoster(const QString &name)
{
    if (name.isNull())
        return;
    QMutexLocker locker(&m_filterLock);
    filterPosters();
    // Appends without looking for duplicates; removeFilterPoster() takes out every copy. Nothing
    // is written until the next saveSetting() or saveFilterPosters().
    m_filterPosters.append(name);
    m_filterPostersChanged = true;
}

void Settings::removeFilterPoster(const QString &name)
{
    if (name.isNull())
        return;
    QMutexLocker locker(&m_filterLock);
    filterPosters();
    // Removing a name that is not listed leaves the flag alone and so causes no write.
    if (m_filterPosters.removeAll(name) > 0)
        m_filterPostersChanged = true;
}

void Settings::saveFilterPosters()
{
    QMutexLocker locker(&m_filterLock);
    const QStringList posters = filterPosters();
    // Only a changed list is written: the file already holds the one read.
    if (!m_filterPostersChanged)
        return;
    if (m_filterPostersUnread) {
        // What was not read is not written over; a list changed on purpose replaces it, the
        // unread file kept aside first.
        const QString path = AppPaths::documentsFile(kFilterPostersFile);
        const QString aside = StoredFile::keepAside(path);
        // The changed flag is still set on this path, so the next save tries again, and the unread
        // file is not overwritten.
        if (aside.isNull()) {
            qWarning().noquote() << QStringLiteral("filterposters not saved: the unread file could not be moved aside");
            return;
        }
        qWarning().noquote() << QStringLiteral("filterposters: the unread file was moved to %1").arg(aside);
        // The old file is out of the way now; leaving this set would make the next save move the
        // newly written file aside too.
        m_filterPostersUnread = false;
    }
    m_filterPostersChanged = false;
    // Handed over under the lock, so that lists reach the writer in the order they were made.
    writeFilterPostersFile(posters);
}

QStringList Settings::getFilterPosters()
{
    return filterPosters();
}

void Settings::upFilterPosters(const QStringList &posters)
{
    setFilterPosters(posters);
    saveFilterPosters();
}

// The notification carries the complete new list, which replaces the old one and is saved at once;
// an empty list clears it. An object of any other type is ignored.
void Settings::blackListChangedNotification(const Notification &notification)
{
    const QVariant &object = notification.object;
    if (object.typeId() == QMetaType::QStringList) {
        upFilterPosters(object.toStringList());
    } else if (object.typeId() == QMetaType::QVariantList) {
        QStringList posters;
        const QVariantList list = object.toList();
        // Entries are converted to text rather than skipped, so a number 12 becomes "12".
        for (const QVariant &entry : list)
            posters.append(entry.toString());
        upFilterPosters(posters);
    }
}
