#pragma once

#include "platform/Coding.h"
#include "foundation/Common/Theme.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QNetworkCookie>
#include <QObject>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class BBSArea;
class BBSAuthor;
class BBSTopic;
class BBSUser;
class UserDefaults;
struct Notification;

// The app-wide settings: theme, reading font, history size, board index and favourite boards,
// the last login name and password, the weather switches and the poster blacklist. One shared
// instance, kept as a keyed archive under the user-defaults key "setting" (the blacklist in its
// own Documents file "filterposters").
//
// Observers follow a key through keyChanged(key), emitted after the setter has finished, so
// derived colours are already in place when they read them.
class Settings : public QObject, public Coding {
    Q_OBJECT
    MOLAN_CODING_CLASS(Settings)
public:
    // The shared instance: the archive under "setting" when it holds a Settings, else defaults;
    // its blacklist is read as it is made. First use must be on the main thread.
    static Settings *defaultSetting();

    // A new instance with the defaults.
    explicit Settings(QObject *parent = nullptr);
    ~Settings() override;

    // The instance kept under "setting" in `defaults`. A damaged archive is copied aside and
    // removed from the defaults (they are synchronised) and null answered; another class's archive is left in
    // place and null answered; no archive answers null.
    static std::shared_ptr<Settings> fromDefaults(UserDefaults &defaults);
    // The instance kept in `data` (a keyed archive); null when the archive is damaged (then
    // *error says why) or holds another class.
    static std::shared_ptr<Settings> fromArchive(const QByteArray &data, QString *error = nullptr);
    // The keyed archive of the instance.
    QByteArray archive() const;
    void encodeWithCoder(KeyedArchiver &coder) const override;
    void initWithCoder(KeyedUnarchiver &coder) override;

    // Archives the instance under "setting", synchronises the defaults, then saves the blacklist
    // (both written off the calling thread). A plain setter's change is saved this way
    // UserDefaults::saveDelayMs after the first change not yet saved.
    void saveSetting();
    // The background and terminate save.
    void didChangeUpdate();

    QString username() const { return m_username; }
    void setUsername(const QString &username);
    QString password() const { return m_password; }
    void setPassword(const QString &password);
    bool loadImage() const { return m_loadImage; }
    // Saves when the value changes; the same value does nothing.
    void setLoadImage(bool loadImage);
    bool autoFullScreen() const { return m_autoFullScreen; }
    void setAutoFullScreen(bool value);
    bool enableFastOperation() const { return m_enableFastOperation; }
    void setEnableFastOperation(bool value);
    // 0 small, 1 medium, 2 large.
    qint32 fontType() const { return m_fontType; }
    void setFontType(qint32 fontType);
    qint32 historyEntry() const { return m_historyEntry; }
    void setHistoryEntry(qint32 historyEntry);
    qint32 filterOption() const { return m_filterOption; }
    void setFilterOption(qint32 filterOption);
    qint32 favorOption() const { return m_favorOption; }
    void setFavorOption(qint32 favorOption);

    bool night() const { return m_night; }
    // Stores the theme, recomputes every colour and saves.
    void setNight(bool night);
    qint64 brightness() const { return m_brightness; }
    // 50 to 255, anything else becomes 80; recomputes the text colours.
    void setBrightness(qint64 brightness);
    // 0 fast-scroll slider at the left, 1 at the right, 2 the system indicator.
    qint64 webSliderLeft() const { return m_webSliderLeft; }
    void setWebSliderLeft(qint64 webSliderLeft);
    bool hasWeather() const { return m_hasWeather; }
    void setHasWeather(bool hasWeather);
    bool useGPSToLocalCity() const { return m_useGPSToLocalCity; }
    void setUseGPSToLocalCity(bool value);
    float favorVersion() const { return m_favorVersion; }
    void setFavorVersion(float favorVersion);
    qint32 cacheModal() const { return m_cacheModal; }
    void setCacheModal(qint32 cacheModal);
    bool showTip1() const { return m_showTip1; }
    void setShowTip1(bool showTip1);
    bool enableFilter() const { return m_enableFilter; }
    void setEnableFilter(bool enableFilter);
    // Day reading background 0 to 3; sets the background colours for it.
    qint64 threadBKOption() const { return m_threadBKOption; }
    void setThreadBKOption(qint64 option);

    // The screen brightness: a desktop exposes none, so it reads full and cannot be changed.
    float screenBrightness() const;
    void setScreenBrightness(float brightness);

    // Theme colours.
    QColor hightLightColor() const { return m_hightLightColor; }
    QColor blockColor() const { return m_blockColor; }
    QColor borderColor() const { return m_borderColor; }
    QColor seperateColor() const { return m_seperateColor; }
    QColor backgroundColor() const { return m_backgroundColor; }
    QColor backgroundColor2() const { return m_backgroundColor2; }
    QColor frontColor() const { return m_frontColor; }
    QColor frontGrayColor() const { return m_frontGrayColor; }
    QColor line3D1() const { return m_line3D1; }
    QColor line3D2() const { return m_line3D2; }
    QColor navLine() const { return m_navLine; }
    QColor tabLine() const { return m_tabLine; }
    // The four day reading backgrounds and their companion backgrounds.
    QList<QColor> threadColors() const { return m_threadColors; }
    QList<QColor> threadColors_op() const { return m_threadColors_op; }
    QList<QColor> threadBKColors() const { return m_threadColors; }
    // The colours above that the shared painters and cells draw with; the shared instance hands
    // it to ThemeCenter whenever its colours are recomputed, before observers are told.
    Theme theme() const;

    // Answers that follow the theme.
    int keyboardAppearance() const;          // 1 dark at night, 0 default
    int actionSheetStyle() const;            // 1 black opaque at night, 0 default
    int barStyle() const;                    // 1 black at night, 0 default
    int activityIndicatorViewStyle() const;  // 1 white at night, 2 grey by day
    QImage placeholderImage() const;
    // The reading page's CSS class: "night", else "day0" to "day3".
    QString threadCssModel() const;
    // The selected title of the tab-like controls (the theme's segmentSelectedColor): the house
    // colour by day, a lighter one at night.
    QColor titleSelectedColor() const;
    QFont readedTextFont() const;
    QColor cellNameDayColor() const;
    QColor cellTitleTextAtNightVisitedColor() const;

    // The board index: the cached index followed by the user's own areas, as a new list when
    // there are own areas; empty when no index is cached.
    QList<std::shared_ptr<BBSArea>> bbsArray() const;
    // Replaces the cached index (without the own areas); does not save.
    void setBbsArray(const QList<std::shared_ptr<BBSArea>> &areas);
    QList<std::shared_ptr<BBSArea>> bbsDynamicArray() const { return m_bbsDynamicArray; }
    void setBbsDynamicArray(const QList<std::shared_ptr<BBSArea>> &areas);
    // The favourite boards: from the archive, else built once from copies of the index's boards
    // whose favourite flag is set; afterwards kept in step only through updateTopic().
    QList<std::shared_ptr<BBSTopic>> favorTopics();
    void setFavorTopics(const QList<std::shared_ptr<BBSTopic>> &topics);
    // Adds the board to the own area equal to `area` (appending `area` when there is none);
    // saves when the board was added. False for a null argument.
    bool addTopic(const std::shared_ptr<BBSTopic> &topic, const std::shared_ptr<BBSArea> &area);
    // Keeps the favourite boards in step with the board's favourite flag; does not save.
    void updateTopic(const std::shared_ptr<BBSTopic> &topic);
    // Removes the board from the own area equal to `area` and saves when it was there. False
    // for a null argument, true otherwise.
    bool removeTopic(const std::shared_ptr<BBSTopic> &topic, const std::shared_ptr<BBSArea> &area);
    // A board that is no longer a favourite leaves the first own area (equal to `area`, or any
    // when null) that holds it; saves. False when the board is null or a favourite, or no area
    // held it.
    bool setFavorTopic(const std::shared_ptr<BBSTopic> &topic, const std::shared_ptr<BBSArea> &area);

    // Fronts of the login centre.
    std::shared_ptr<BBSUser> currentUser() const;
    std::shared_ptr<BBSAuthor> currentUserAuthor() const;
    bool isLogined() const;
    // The login cookies for a page request of the reader and the lists; none (not an empty list)
    // when there are none, so a logged-out request keeps the shared cookie store.
    std::optional<QList<QNetworkCookie>> requestUseCustomCookies() const;
    QString EULA() const;
    bool isHaveUserNameAndPwd() const;

    // The poster blacklist; every operation takes the instance's lock, so any thread may call.
    QStringList filterPosters();
    void setFilterPosters(const QStringList &posters);
    bool isFilterPoster(const QString &name);
    void addFilterPoster(const QString &name);
    void removeFilterPoster(const QString &name);
    // Hands the list to the stored-file writer when it changed since it was read or last saved; a
    // file that could not be read is left alone unless the list was changed since, and then kept
    // aside before it is replaced.
    void saveFilterPosters();
    QStringList getFilterPosters();
    // Replaces the list and saves the file.
    void upFilterPosters(const QStringList &posters);

Q_SIGNALS:
    // After a setter of `key` has finished (key-value observation).
    void keyChanged(const QString &key);

private:
    void commonSetUp();
    void udpateColors();
    // Only the shared instance is the app's theme.
    void publishTheme() const;
    void blackListChangedNotification(const Notification &notification);
    // Plain setters do not save at once; the change reaches the archive soon after.
    void changed(const QString &key);
    void scheduleSave();

    QString m_username;
    QString m_password;
    bool m_loadImage = true;
    bool m_autoFullScreen = true;
    bool m_enableFastOperation = true;
    qint32 m_fontType = 1;
    qint32 m_historyEntry = 0;
    qint32 m_filterOption = 0;
    qint32 m_favorOption = 0;
    bool m_night = false;
    qint64 m_brightness = 80;
    qint64 m_webSliderLeft = 0;
    bool m_hasWeather = true;
    bool m_useGPSToLocalCity = true;
    float m_favorVersion = 0;
    QList<std::shared_ptr<BBSArea>> m_bbsArray;
    QList<std::shared_ptr<BBSArea>> m_bbsDynamicArray;
    QList<std::shared_ptr<BBSTopic>> m_favorTopics;
    bool m_favorTopicsMade = false;
    qint32 m_cacheModal = 0;
    QList<QColor> m_threadColors;
    QList<QColor> m_threadColors_op;
    bool m_showTip1 = false;
    bool m_enableFilter = true;
    qint64 m_threadBKOption = 0;

    QColor m_hightLightColor;
    QColor m_blockColor;
    QColor m_borderColor;
    QColor m_seperateColor;
    QColor m_backgroundColor;
    QColor m_backgroundColor2;
    QColor m_frontColor;
    QColor m_frontGrayColor;
    QColor m_line3D1;
    QColor m_line3D2;
    QColor m_navLine;
    QColor m_tabLine;

    QRecursiveMutex m_filterLock;
    QStringList m_filterPosters;
    bool m_filterPostersLoaded = false;
    // The file is there but could not be read: the list in memory does not stand for it, so
    // it is not written over until the list is changed on purpose (and then kept aside first).
    bool m_filterPostersUnread = false;
    bool m_filterPostersChanged = false;

    // While an archive is applied, setters neither save nor schedule a save: a half-applied
    // instance must never overwrite the stored archive.
    bool m_decoding = false;
};
