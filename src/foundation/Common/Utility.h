#pragma once

#include <QString>
#include <QVariant>

class QWidget;

// The app-wide toolbox: the app's folders and files, new UUIDs, device and system-version tests,
// JSON text, random stamps for request parameters, disk-space texts and the masking of listed
// words while the running version is under review. Class operations only.
class Utility {
public:
    Utility() = delete;

    // Text and stamps.

    // The text with every word of the resource "spam.plist" replaced by "xx" while the running
    // version is under review; unchanged otherwise.
    static QString filterString(const QString &text);
    // The review switch (see ReviewState): whether the running version is under review, asking the
    // maker's server once per foreground period; review mode back on after the background.
    static bool isInReview();
    static void resetConf();
    // The running version ("CFBundleShortVersionString") and the bundle identifier (AppInfo).
    static QString appVersion();
    static QString appBundleIdentifier();
    // Three random digits, 100 to 998.
    static QString random3Text();
    // Whole seconds since 1970 followed by three random digits: a 13-digit stamp.
    static QString datetime13();
    // Twenty random digits.
    static QString randomText20();
    // A random 32-bit value divided by 10^12, written with 16 decimals.
    static QString MathRandom();
    // A random value modulo n (n taken as unsigned), never negative; n = 0 gives any
    // non-negative value.
    static int randomZeroTo(int n);
    // A new UUID: 36 characters, upper-case hex digits in groups 8-4-4-4-12.
    static QString UUID();
    // The name of a country or region from the resource "country_list.plist"; null when unknown.
    static QString countryFullName(const QString &code);
    // The JSON value of the text (dictionary, array, text, number or flag); invalid for no text
    // or text that does not parse (the error is logged).
    static QVariant ParserJSONString(const QString &json);
    // A modal alert titled with the message and one button "确认".
    static void showAlert(const QString &message);

    // Folders and files. Folders named "…Dir" that are made on demand are made when asked for;
    // a failure is logged as "Create <path> failed!" and the path answered all the same.

    static QString getCurrentCalendarProject();
    static void setCurrentCalendarProject(const QString &project);
    static QString calendarProjectDir();
    static QString calendarPaperDir();
    static QString calendarContainerDir();
    static QString calendarBackgroundDir();
    static QString calendarPhotosDir();
    static QString appResourceDir();
    static QString appResourceFile(const QString &name);
    static QString appDocumentsDir();
    static QString appCacheDir();
    static QString appCacheFile(const QString &name);
    // Documents/smiles, the downloaded smilies.
    static QString AppDocumentSmileDir();
    static QString AppDocumentPhotoDir();
    static QString appDocumentsFile(const QString &name);

    // The first object of the interface file named after the class that is of that class or a
    // subclass (the caller owns it); nullptr for no class or when the file holds none.
    static QWidget *loadNib(const QString &className);

    // Whether a file or folder exists at the path.
    static bool FileIsExist(const QString &path);
    // The folder and its missing parents; true when it exists afterwards.
    static bool CreaterFolder(const QString &path);
    // Removes a file or a whole folder; true when nothing is left at the path.
    static bool DeleteFile(const QString &path);
    // Copies the file into the folder under its own name, replacing a file of that name there.
    // The copy is written beside the target and renamed over it, so a failed copy leaves the old
    // target as it was, and copying a file into its own folder keeps it. Only a regular file of
    // at most StoredFile::maximumSize bytes is copied.
    static bool CpFile(const QString &filePath, const QString &folderPath);

    static QString DeviceListDir();
    static QString LocalDevicePath();
    static QString DeviceListPath();
    static QString DeviceListIconDir();
    static QString DeviceListIconPath(const QString &name);

    // "<n> Hz", "<n> KHz", … "<n> PHz", rounded to whole units.
    static QString StringFromFrequency(quint64 hertz);
    // "<n>KB" up to 1 MiB, "<n>MB" up to 1 GiB, "<n.n>GB" beyond.
    static QString StringFromDiskSize(quint64 bytes);
    // The free bytes of the file system of the home folder (a qulonglong), or an invalid
    // QVariant when the system cannot say (logged).
    static QVariant DreeDiskSpace();
    static QString DreeDiskSpaceString();

    // The standard user defaults' value for the key; invalid for no key.
    static QVariant GetUserDefaults(const QString &key);
    // Stores the value and writes the defaults at once; nothing for no key or no value.
    static void SetUserDefaults(const QString &key, const QVariant &object);

    // Device and system tests. The desktop answers as a tablet on a recent system.

    static quint64 DeviceSystemMajorVersion();
    static bool isIOS4Late();
    static bool isiPad();
    static bool isIPadDevice();
    static bool isIPhoneDevice();
    static bool isIPodDevice();
    static bool isiPhone();
    static bool isScreenDoubleScale();
    static bool isNormalIPhoneDevice();
    static bool isRetainDevice();
    static bool isRetain5Device();
    static bool isRetain6Device();
    static bool isRetain6PlusDevice();
    // The system version as a number (7.1 for "7.1.2"); 0 when it does not start with one.
    static float CurrentIOSVersion();
    static bool IOSVersion32Late();
    static bool IOSVersion40Late();
    static bool IOSVersion41Late();
    static bool IOSVersion42Late();
    static bool IOSVersion43Late();
    static bool IOSVersion50Late();
    static bool IOSVersion51Late();
    static bool IOSVersion52Late();
    static bool IOSVersion60Late();
    static bool IOSVersion70Late();
    static bool IOSVersion80Late();
};
