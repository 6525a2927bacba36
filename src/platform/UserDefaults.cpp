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
#include <QSaveFile>
#include <QThread>

#include <cmath>
#include <limits>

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

UserDefaults::UserDefaults(const QString &filePath, QObject *parent)
    : QObject(parent)
    , m_filePath(filePath)
{
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(saveDelayMs);
    connect(&m_saveTimer, &QTimer::timeout, this, [this] { synchronize(); });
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
    if (file.outcome == StoredFile::Outcome::Unreadable) {
        m_writable = false;
        const bool restored = loadBackup();
        qWarning("UserDefaults: %s; the file is left as it is and not written this run%s", qPrintable(file.errorText),
                 restored ? ", the values come from its last good copy" : "");
        StorageLossReport::shared().record({name, StorageLossReport::Loss::Kind::Unreadable, file.errorText, QString(), restored, true});
        return;
    }
    QString error;
    const QVariant root = PropertyList::read(file.bytes, &error);
    if (error.isEmpty() && root.metaType().id() == QMetaType::QVariantMap) {
        m_values = root.toMap();
        // A file from before the owner-only rule, or copied in, is closed to others at once.
        if ((QFile::permissions(m_filePath) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser)) != kOwnerOnly)
            QFile::setPermissions(m_filePath, kOwnerOnly);
        return;
    }
    const QString reason = error.isEmpty() ? QStringLiteral("the file holds no dictionary") : error;
    const QString aside = StoredFile::keepAside(m_filePath);
    // What could not be moved aside is not written over either.
    m_writable = !aside.isNull();
    const bool restored = loadBackup();
    if (m_writable)
        qWarning("UserDefaults: %s; the file was moved to %s and the %s", qPrintable(reason), qPrintable(aside),
                 restored ? "last good copy takes its place" : "defaults start empty");
    else
        qWarning("UserDefaults: %s; the file could not be moved aside and is not written this run", qPrintable(reason));
    StorageLossReport::shared().record({name, StorageLossReport::Loss::Kind::Damaged, reason, aside, restored, !m_writable});
    if (restored && m_writable) {
        // The file is back at once, so a run that ends early does not start the next one empty.
        m_dirty = true;
        synchronize();
    }
}

bool UserDefaults::loadBackup()
{
    const StoredFile::Contents file = StoredFile::read(backupPath());
    if (file.outcome != StoredFile::Outcome::Read)
        return false;
    QString error;
    const QVariant root = PropertyList::read(file.bytes, &error);
    if (!error.isEmpty() || root.metaType().id() != QMetaType::QVariantMap)
        return false;
    m_values = root.toMap();
    return true;
}

QString UserDefaults::setAsideDamagedValue(const QString &key, const QString &reason)
{
    const QVariant value = objectForKey(key);
    if (!value.isValid())
        return QString();
    // An archive is kept as the bytes it was; any other value as a property list of its own.
    QString error;
    const bool isData = value.metaType().id() == QMetaType::QByteArray;
    const QByteArray bytes = isData ? value.toByteArray() : PropertyList::toXml(value, &error);
    const QString aside = StoredFile::asideName(m_filePath + QLatin1Char('.') + key);
    QSaveFile file(aside);
    const bool kept = (isData || !bytes.isEmpty()) && file.open(QIODevice::WriteOnly) && file.setPermissions(kOwnerOnly)
        && file.write(bytes) == bytes.size() && file.commit();
    if (!kept) {
        qWarning("UserDefaults: \"%s\" could not be read (%s) nor copied aside (%s)", qPrintable(key), qPrintable(reason),
                 qPrintable(error.isEmpty() ? file.errorString() : error));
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
        if (!m_saveTimer.isActive())
            m_saveTimer.start();
        return;
    }
    QMetaObject::invokeMethod(this, [this] {
        if (!m_saveTimer.isActive())
            m_saveTimer.start();
    }, Qt::QueuedConnection);
}

bool UserDefaults::synchronize()
{
    // A file we could not read stays as it is; the changes live in memory only.
    if (!m_writable)
        return false;
    QMutexLocker writeLock(&m_writeMutex);
    QVariantMap snapshot;
    {
        QMutexLocker lock(&m_mutex);
        if (!m_dirty)
            return true;
        snapshot = m_values;
        m_dirty = false;
    }
    QString error;
    if (!PropertyList::writeFile(m_filePath, snapshot, &error, kOwnerOnly)) {
        qWarning("UserDefaults: could not write the defaults: %s", qPrintable(error));
        QMutexLocker lock(&m_mutex);
        m_dirty = true;
        return false;
    }
    // The copy that stands in when the file is found damaged; a failure here loses nothing yet.
    if (!PropertyList::writeFile(backupPath(), snapshot, &error, kOwnerOnly))
        qWarning("UserDefaults: could not keep the last good copy: %s", qPrintable(error));
    Q_EMIT saved();
    return true;
}
