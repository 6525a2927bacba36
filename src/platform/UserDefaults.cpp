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
    // What is waiting is handed over at the end, and written while the app ends; the app's end
    // waits for the writes (StoredFileWriter::finish), with no window left waiting on the disk.
    if (auto *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { synchronize(); }, Qt::DirectConnection);
    load();
}

UserDefaults::~UserDefaults()
{
    synchronize();
    StoredFileWriter &writer = StoredFileWriter::shared();
    writer.flushAll(StoredFileWriter::exitWaitMs);
    writer.forgetCallbacks(this);
}

void UserDefaults::load()
{
    const QFileInfo info(m_filePath);
    const QString name = info.fileName();
    StoredFileWriter &writer = StoredFileWriter::shared();
    writer.removeLeftovers(info.path(), name);
    writer.removeLeftovers(info.path(), QFileInfo(backupPath()).fileName());
    const StoredFile::Contents file = writer.read(m_filePath);
    const Backup backup = readBackup();
    const bool restorable = backup.state == Backup::State::Sound;
    if (file.outcome == StoredFile::Outcome::Missing) {
        // A first run has neither file. A good copy without its file lost the file on the way: it
        // takes the file's place, and is never written over with the empty defaults.
        if (restorable && !backup.values.isEmpty()) {
            m_values = backup.values;
            qWarning("UserDefaults: %s is missing; its last good copy takes its place", qPrintable(m_filePath));
            StorageLossReport::shared().record({name, StorageLossReport::Loss::Kind::Missing, m_filePath, QString(), true, false});
            m_dirty = true;
        }
        takeBackup(backup, true);
        synchronize();
        return;
    }
    if (file.outcome == StoredFile::Outcome::Unreadable) {
        m_writable = false;
        if (restorable)
            m_values = backup.values;
        qWarning("UserDefaults: %s; the file is left as it is and not written this run%s", qPrintable(file.errorText),
                 restorable ? ", the values come from its last good copy" : "");
        StorageLossReport::shared().record(
            {name, StorageLossReport::Loss::Kind::Unreadable, file.errorText, QString(), restorable, true, file.errorNumber});
        takeBackup(backup, true);
        return;
    }
    QString error;
    const QVariant root = PropertyList::read(file.bytes, &error);
    if (error.isEmpty() && root.metaType().id() == QMetaType::QVariantMap) {
        m_values = root.toMap();
        // A file from before the owner-only rule, or copied in, is closed to others at once.
        if ((QFile::permissions(m_filePath) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser)) != kOwnerOnly)
            QFile::setPermissions(m_filePath, kOwnerOnly);
        takeBackup(backup, false);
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
    takeBackup(backup, true);
    if (restorable && m_writable) {
        // The file is back at once, so a run that ends early does not start the next one empty.
        m_dirty = true;
        synchronize();
    }
}

UserDefaults::Backup UserDefaults::readBackup() const
{
    Backup backup;
    const StoredFile::Contents file = StoredFileWriter::shared().read(backupPath());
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

void UserDefaults::takeBackup(const Backup &backup, bool tellItsTroubles)
{
    // The copy's troubles are news to the user only when the file itself needed it.
    auto tell = [&](StorageLossReport::Loss::Kind kind, const QString &keptAt, bool leftAlone) {
        if (tellItsTroubles)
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
        QMutexLocker lock(&m_backupMutex);
        backup = m_backupValues.value(key);
    }
    QString error;
    const QString aside = copyValueAside(m_filePath, key, value, &error);
    bool restored = false;
    bool backupKept = !backup.isValid() || backup == value;
    QString backupAside;
    if (!backupKept) {
        QString backupReason;
        restored = read(backup, &backupReason);
        // The copy's own value does not read either: it is kept too before the copy follows the file.
        if (!restored) {
            backupAside = copyValueAside(backupPath(), key, backup, &error);
            backupKept = !backupAside.isNull();
        }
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
    StorageLossReport::Loss loss{key, StorageLossReport::Loss::Kind::Damaged, reason, aside, restored, false};
    loss.backupKeptAt = backupAside;
    StorageLossReport::shared().record(loss);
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
    // A removal does not read the value back: an archive the last good copy holds and no reader
    // has read stays there until one does.
    {
        QMutexLocker lock(&m_mutex);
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
    if (QThread::currentThread() == thread()) {
        startSaveTimer();
        return;
    }
    QMetaObject::invokeMethod(this, &UserDefaults::startSaveTimer, Qt::QueuedConnection);
}

void UserDefaults::startSaveTimer()
{
    if (!m_saveTimer.isActive())
        m_saveTimer.start();
}

bool UserDefaults::synchronize()
{
    // A file we could not read stays as it is; the changes live in memory only.
    if (!m_writable)
        return false;
    StoredFileWriter &writer = StoredFileWriter::shared();
    QMutexLocker handOver(&m_handOverMutex);
    QVariantMap snapshot;
    QSet<QString> checked;
    {
        QMutexLocker lock(&m_mutex);
        if (!m_dirty)
            return !writer.isFailing(m_filePath);
        snapshot = m_values;
        checked = m_checked;
        m_dirty = false;
    }
    QString error;
    const QByteArray xml = PropertyList::toXml(snapshot, &error);
    if (xml.isEmpty()) {
        // Every value was checked when it was set: this is a fault of ours, and nothing is lost yet.
        qWarning("UserDefaults: the defaults could not be written: %s", qPrintable(error));
        QMutexLocker lock(&m_mutex);
        m_dirty = true;
        return false;
    }
    StoredFileWriter::Save save;
    save.path = m_filePath;
    save.bytes = xml;
    save.permissions = kOwnerOnly;
    save.done = [this, snapshot, checked, xml](const StoredFile::Written &written) { fileWritten(written, snapshot, checked, xml); };
    save.owner = this;
    writer.save(std::move(save));
    return !writer.isFailing(m_filePath);
}

int UserDefaults::saveDueInMs() const
{
    {
        QMutexLocker lock(&m_mutex);
        if (!m_dirty)
            return -1;
    }
    return m_saveTimer.isActive() ? qMax(0, m_saveTimer.remainingTime()) : -1;
}

bool UserDefaults::synchronizeAndWait(int timeoutMs)
{
    synchronize();
    StoredFileWriter &writer = StoredFileWriter::shared();
    if (!writer.waitForWrites(timeoutMs) || !m_writable || writer.isFailing(m_filePath))
        return false;
    QMutexLocker lock(&m_mutex);
    return !m_dirty;
}

void UserDefaults::fileWritten(const StoredFile::Written &written, const QVariantMap &snapshot, const QSet<QString> &checked,
                               const QByteArray &xml)
{
    // A failed write is told and tried again by the writer; the last good copy stays as it is.
    if (!written.ok)
        return;
    QMutexLocker lock(&m_backupMutex);
    // A copy that could not be read is left as it is.
    if (!m_backupWritable) {
        announceSaved();
        return;
    }
    // An archive not read back this run keeps the value the copy holds: it may be the good one.
    QVariantMap backup = snapshot;
    for (auto it = m_backupValues.cbegin(); it != m_backupValues.cend(); ++it) {
        if (!checked.contains(it.key()) && it.value().metaType().id() == QMetaType::QByteArray)
            backup.insert(it.key(), it.value());
    }
    if (backup == m_backupValues && QFileInfo::exists(backupPath())) {
        announceSaved();
        return;
    }
    QString error;
    const QByteArray bytes = backup == snapshot ? xml : PropertyList::toXml(backup, &error);
    if (bytes.isEmpty()) {
        qWarning("UserDefaults: could not keep the last good copy: %s", qPrintable(error));
        announceSaved();
        return;
    }
    // A failure here loses nothing yet: the file itself was written, and the next write of it
    // tries the copy again. One copy of a bounded size waits at most: pictures waiting for a slow
    // disk never keep it from being written.
    StoredFileWriter::Save save;
    save.path = backupPath();
    save.bytes = bytes;
    save.permissions = kOwnerOnly;
    save.onFailure = StoredFileWriter::OnFailure::Drop;
    save.countsTowardBudget = false;
    save.owner = this;
    save.done = [this, backup](const StoredFile::Written &copied) {
        if (copied.ok) {
            QMutexLocker lock(&m_backupMutex);
            m_backupValues = backup;
        }
        announceSaved();
    };
    StoredFileWriter::shared().save(std::move(save));
}

void UserDefaults::announceSaved()
{
    QMetaObject::invokeMethod(this, [this] { Q_EMIT saved(); }, Qt::QueuedConnection);
}
