#include "platform/UserDefaults.h"

#include "platform/AppPaths.h"
#include "platform/LooseText.h"
#include "platform/PropertyList.h"
#include "platform/StorageLossReport.h"
#include "platform/StoredFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QThread>

#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString textOfNumber(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        return QString();
    }
}

qint64 integerOfReal(double d)
{
    if (std::isnan(d))
        return 0;
    if (d >= 9223372036854775807.0)
        return std::numeric_limits<qint64>::max();
    if (d <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(d);
}

} // namespace

UserDefaults &UserDefaults::standard()
{
    static UserDefaults *const instance = new UserDefaults(QDir(AppPaths::dataDir()).filePath(QStringLiteral("UserDefaults.plist")));
    return *instance;
}

// The last good copy as read at launch.
struct UserDefaults::Backup {
    enum class State { Missing, Sound, Damaged, Unreadable };
    State state = State::Missing;
    QVariantMap values;
    QString reason;
    int errorNumber = 0;
};

UserDefaults::UserDefaults(const QString &filePath, QObject *parent)
    : QObject(parent)
    , m_filePath(filePath)
{
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(saveDelayMs);
    connect(&m_saveTimer, &QTimer::timeout, this, [this] { synchronize(); });
    m_retryTimer.setSingleShot(true);
    m_retryTimer.setInterval(retryDelayMs);
    connect(&m_retryTimer, &QTimer::timeout, this, [this] { synchronize(); });
    if (auto *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { synchronize(); }, Qt::DirectConnection);
    load();
}

UserDefaults::~UserDefaults()
{
    synchronize();
}

void UserDefaults::load()
{
    const QString name = QFileInfo(m_filePath).fileName();
    const StoredFile::Contents file = StoredFile::read(m_filePath);
    if (file.outcome == StoredFile::Outcome::Missing)
        return;
    const Backup backup = readBackup();
    const bool restorable = backup.state == Backup::State::Sound;
    if (file.outcome == StoredFile::Outcome::Unreadable) {
        m_writable = false;
        if (restorable)
            m_values = backup.values;
        qWarning("UserDefaults: %s; the file is left as it is and not written this run%s", qPrintable(file.errorText),
                 restorable ? ", the values come from its last good copy" : "");
        StorageLossReport::shared().record(
            {name, StorageLossReport::Loss::Kind::Unreadable, file.errorText, QString(), restorable, true, file.errorNumber});
        takeBackup(backup, false);
        return;
    }
    QString error;
    const QVariant root = PropertyList::read(file.bytes, &error);
    if (error.isEmpty() && root.metaType().id() == QMetaType::QVariantMap) {
        m_values = root.toMap();
        // A file from before the owner-only rule, or copied in, is closed to others at once.
        if ((QFile::permissions(m_filePath) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser)) != kOwnerOnly)
            QFile::setPermissions(m_filePath, kOwnerOnly);
        takeBackup(backup, true);
        return;
    }
    const QString reason = error.isEmpty() ? QStringLiteral("the file holds no dictionary") : error;
    const QString aside = StoredFile::keepAside(m_filePath);
    // What could not be moved aside is not written over either.
    m_writable = !aside.isNull();
    if (restorable)
        m_values = backup.values;
    if (m_writable)
        qWarning("UserDefaults: %s; the file was moved to %s and the %s", qPrintable(reason), qPrintable(aside),
                 restorable ? "last good copy takes its place" : "defaults start empty");
    else
        qWarning("UserDefaults: %s; the file could not be moved aside and is not written this run", qPrintable(reason));
    StorageLossReport::shared().record({name, StorageLossReport::Loss::Kind::Damaged, reason, aside, restorable, !m_writable});
    takeBackup(backup, false);
    if (restorable && m_writable) {
        // The file is back at once, so a run that ends early does not start the next one empty.
        m_dirty = true;
        synchronize();
    }
}

UserDefaults::Backup UserDefaults::readBackup() const
{
    Backup backup;
    const StoredFile::Contents file = StoredFile::read(backupPath());
    if (file.outcome == StoredFile::Outcome::Missing)
        return backup;
    if (file.outcome == StoredFile::Outcome::Unreadable) {
        backup.state = Backup::State::Unreadable;
        backup.reason = file.errorText;
        backup.errorNumber = file.errorNumber;
        return backup;
    }
    QString error;
    const QVariant root = PropertyList::read(file.bytes, &error);
    if (!error.isEmpty() || root.metaType().id() != QMetaType::QVariantMap) {
        backup.state = Backup::State::Damaged;
        backup.reason = error.isEmpty() ? QStringLiteral("the file holds no dictionary") : error;
        return backup;
    }
    backup.state = Backup::State::Sound;
    backup.values = root.toMap();
    return backup;
}

void UserDefaults::takeBackup(const Backup &backup, bool mainIsSound)
{
    // The copy's troubles are news to the user only when the file itself needed it.
    auto tell = [&](StorageLossReport::Loss::Kind kind, const QString &keptAt, bool leftAlone) {
        if (!mainIsSound)
            StorageLossReport::shared().record({QFileInfo(backupPath()).fileName(), kind, backup.reason, keptAt, false, leftAlone,
                                                backup.errorNumber});
    };
    switch (backup.state) {
    case Backup::State::Missing:
        return;
    case Backup::State::Sound:
        m_backupValues = backup.values;
        return;
    case Backup::State::Unreadable:
        m_backupWritable = false;
        qWarning("UserDefaults: the last good copy %s; it is left as it is and not written this run", qPrintable(backup.reason));
        tell(StorageLossReport::Loss::Kind::Unreadable, QString(), true);
        return;
    case Backup::State::Damaged: {
        // A damaged copy may still hold what a user could recover: it is kept, never written over.
        const QString aside = m_writable ? StoredFile::keepAside(backupPath()) : QString();
        if (aside.isNull()) {
            m_backupWritable = false;
            qWarning("UserDefaults: the last good copy is damaged (%s); it is left as it is and not written this run",
                     qPrintable(backup.reason));
            tell(StorageLossReport::Loss::Kind::Damaged, QString(), true);
        } else {
            qWarning("UserDefaults: the last good copy is damaged (%s); it was moved to %s", qPrintable(backup.reason), qPrintable(aside));
            tell(StorageLossReport::Loss::Kind::Damaged, aside, false);
        }
        return;
    }
    }
}

QString UserDefaults::copyValueAside(const QString &file, const QString &key, const QVariant &value, QString *error)
{
    // An archive is kept as the bytes it was; any other value as a property list of its own.
    const bool isData = value.metaType().id() == QMetaType::QByteArray;
    const QByteArray bytes = isData ? value.toByteArray() : PropertyList::toXml(value, error);
    if (!isData && bytes.isEmpty())
        return QString();
    const QString aside = StoredFile::asideName(file + QLatin1Char('.') + key);
    const StoredFile::Written written = StoredFile::write(aside, bytes, kOwnerOnly);
    if (!written.ok) {
        *error = written.errorText;
        return QString();
    }
    return aside;
}

UserDefaults::ValueRead UserDefaults::readValue(const QString &key, const ValueReader &read)
{
    const QVariant value = objectForKey(key);
    auto checked = [this, &key] {
        QMutexLocker lock(&m_mutex);
        m_checked.insert(key);
    };
    if (!value.isValid()) {
        checked();
        return ValueRead::Absent;
    }
    QString reason;
    if (read(value, &reason)) {
        checked();
        return ValueRead::Read;
    }
    if (reason.isEmpty())
        reason = QStringLiteral("the value could not be read");
    QVariant backup;
    {
        QMutexLocker lock(&m_writeMutex);
        backup = m_backupValues.value(key);
    }
    QString error;
    const QString aside = copyValueAside(m_filePath, key, value, &error);
    bool restored = false;
    bool backupKept = !backup.isValid() || backup == value;
    if (!backupKept) {
        QString backupReason;
        restored = read(backup, &backupReason);
        // The copy's own value does not read either: it is kept too before the copy follows the file.
        if (!restored)
            backupKept = !copyValueAside(backupPath(), key, backup, &error).isNull();
    }
    if (restored)
        setObject(backup, key);
    else if (!aside.isNull())
        removeObjectForKey(key);
    // Only once nothing of it can be lost does the last good copy follow the key.
    if (restored || (!aside.isNull() && backupKept))
        checked();
    if (restored)
        qWarning("UserDefaults: \"%s\" could not be read (%s); it was copied to %s and its last good copy takes its place",
                 qPrintable(key), qPrintable(reason), qPrintable(aside.isNull() ? QStringLiteral("nowhere") : aside));
    else if (!aside.isNull())
        qWarning("UserDefaults: \"%s\" could not be read (%s); it was copied to %s", qPrintable(key), qPrintable(reason), qPrintable(aside));
    else
        qWarning("UserDefaults: \"%s\" could not be read (%s) nor copied aside (%s)", qPrintable(key), qPrintable(reason), qPrintable(error));
    StorageLossReport::shared().record({key, StorageLossReport::Loss::Kind::Damaged, reason, aside, restored, false});
    return restored ? ValueRead::RestoredFromBackup : ValueRead::Lost;
}

QString UserDefaults::setAsideDamagedValue(const QString &key, const QString &reason)
{
    const QVariant value = objectForKey(key);
    if (!value.isValid())
        return QString();
    QString error;
    const QString aside = copyValueAside(m_filePath, key, value, &error);
    if (aside.isNull()) {
        qWarning("UserDefaults: \"%s\" could not be read (%s) nor copied aside (%s)", qPrintable(key), qPrintable(reason), qPrintable(error));
        StorageLossReport::shared().record({key, StorageLossReport::Loss::Kind::Damaged, reason, QString(), false, false});
        return QString();
    }
    qWarning("UserDefaults: \"%s\" could not be read (%s); it was copied to %s", qPrintable(key), qPrintable(reason), qPrintable(aside));
    removeObjectForKey(key);
    StorageLossReport::shared().record({key, StorageLossReport::Loss::Kind::Damaged, reason, aside, false, false});
    return aside;
}

QVariant UserDefaults::objectForKey(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    const auto stored = m_values.constFind(key);
    return stored != m_values.cend() ? *stored : m_registered.value(key);
}

QVariantMap UserDefaults::dictionaryRepresentation() const
{
    QMutexLocker lock(&m_mutex);
    QVariantMap all = m_registered;
    all.insert(m_values);
    return all;
}

void UserDefaults::registerDefaults(const QVariantMap &defaults)
{
    QMutexLocker lock(&m_mutex);
    m_registered.insert(defaults);
}

QString UserDefaults::stringForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    return value.metaType().id() == QMetaType::QString ? value.toString() : textOfNumber(value);
}

bool UserDefaults::boolForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::LongLong:
        return value.toLongLong() != 0;
    case QMetaType::Double:
        return value.toDouble() != 0;
    case QMetaType::QString:
        return LooseText::boolValue(value.toString());
    default:
        return false;
    }
}

qint64 UserDefaults::integerForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::Double:
        return integerOfReal(value.toDouble());
    case QMetaType::QString: {
        bool ok = false;
        const QString text = value.toString().trimmed();
        const qint64 n = text.toLongLong(&ok);
        return ok ? n : integerOfReal(QLocale::c().toDouble(text));
    }
    default:
        return 0;
    }
}

double UserDefaults::doubleForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::LongLong:
        return double(value.toLongLong());
    case QMetaType::Double:
        return value.toDouble();
    case QMetaType::QString:
        return QLocale::c().toDouble(value.toString().trimmed());
    default:
        return 0;
    }
}

QByteArray UserDefaults::dataForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    return value.metaType().id() == QMetaType::QByteArray ? value.toByteArray() : QByteArray();
}

QVariantList UserDefaults::arrayForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    return value.metaType().id() == QMetaType::QVariantList ? value.toList() : QVariantList();
}

QVariantMap UserDefaults::dictionaryForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    return value.metaType().id() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

void UserDefaults::setObject(const QVariant &value, const QString &key)
{
    if (!value.isValid()) {
        removeObjectForKey(key);
        return;
    }
    QString reason;
    if (!PropertyList::isPropertyList(value, &reason)) {
        qWarning("UserDefaults: \"%s\" was not stored: %s", qPrintable(key), qPrintable(reason));
        return;
    }
    // Stored as it will read back from the file, so a value reads the same before and after a
    // restart (every integer type becomes qint64, a QStringList a list, …).
    const QVariant stored = PropertyList::read(PropertyList::toXml(value));
    {
        QMutexLocker lock(&m_mutex);
        m_values.insert(key, stored);
        m_checked.insert(key);
        m_dirty = true;
    }
    scheduleSave();
}

void UserDefaults::setBool(bool value, const QString &key) { setObject(value, key); }
void UserDefaults::setInteger(qint64 value, const QString &key) { setObject(value, key); }
void UserDefaults::setDouble(double value, const QString &key) { setObject(value, key); }

void UserDefaults::removeObjectForKey(const QString &key)
{
    {
        QMutexLocker lock(&m_mutex);
        m_checked.insert(key);
        if (!m_values.remove(key))
            return;
        m_dirty = true;
    }
    scheduleSave();
}

void UserDefaults::scheduleSave()
{
    // The first change of a burst starts the clock; later ones ride along, so a steady stream of
    // changes cannot postpone the write forever.
    startTimer(m_saveTimer);
}

void UserDefaults::startTimer(QTimer &timer)
{
    if (QThread::currentThread() == thread()) {
        if (!timer.isActive())
            timer.start();
        return;
    }
    QMetaObject::invokeMethod(this, [&timer] {
        if (!timer.isActive())
            timer.start();
    }, Qt::QueuedConnection);
}

bool UserDefaults::synchronize()
{
    // A file we could not read stays as it is; the changes live in memory only.
    if (!m_writable)
        return false;
    QMutexLocker writeLock(&m_writeMutex);
    QVariantMap snapshot;
    QSet<QString> checked;
    {
        QMutexLocker lock(&m_mutex);
        if (!m_dirty)
            return true;
        snapshot = m_values;
        checked = m_checked;
        m_dirty = false;
    }
    QString error;
    const QByteArray xml = PropertyList::toXml(snapshot, &error);
    const StoredFile::Written written = xml.isEmpty() ? StoredFile::Written{false, 0, error} : StoredFile::write(m_filePath, xml, kOwnerOnly);
    if (!written.ok) {
        {
            QMutexLocker lock(&m_mutex);
            m_dirty = true;
        }
        writeFailed(written.errorText, written.errorNumber);
        return false;
    }
    if (std::exchange(m_writeFailing, false))
        qWarning("UserDefaults: the defaults could be written again");
    writeBackup(snapshot, checked, xml);
    Q_EMIT saved();
    return true;
}

void UserDefaults::writeFailed(const QString &error, int errorNumber)
{
    // Said once for a spell of failures; told to the user once a run.
    if (!std::exchange(m_writeFailing, true))
        qWarning("UserDefaults: could not write the defaults: %s; the changes are kept and the write is tried again", qPrintable(error));
    if (!std::exchange(m_toldNotWritten, true))
        StorageLossReport::shared().record({QFileInfo(m_filePath).fileName(), StorageLossReport::Loss::Kind::NotWritten, error, QString(),
                                            false, true, errorNumber});
    startTimer(m_retryTimer);
}

void UserDefaults::writeBackup(const QVariantMap &snapshot, const QSet<QString> &checked, const QByteArray &xml)
{
    // A copy that could not be read is left as it is.
    if (!m_backupWritable)
        return;
    // An archive not read back this run keeps the value the copy holds: it may be the good one.
    QVariantMap backup = snapshot;
    for (auto it = m_backupValues.cbegin(); it != m_backupValues.cend(); ++it) {
        if (!checked.contains(it.key()) && it.value().metaType().id() == QMetaType::QByteArray)
            backup.insert(it.key(), it.value());
    }
    if (backup == m_backupValues && QFileInfo::exists(backupPath()))
        return;
    QString error;
    const QByteArray bytes = backup == snapshot ? xml : PropertyList::toXml(backup, &error);
    const StoredFile::Written written = bytes.isEmpty() ? StoredFile::Written{false, 0, error} : StoredFile::write(backupPath(), bytes, kOwnerOnly);
    // A failure here loses nothing yet: the file itself was written.
    if (!written.ok) {
        qWarning("UserDefaults: could not keep the last good copy: %s", qPrintable(written.errorText));
        return;
    }
    m_backupValues = backup;
}
