#include "UserDefaults.h"

#include "AppPaths.h"
#include "PropertyList.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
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
    if (!QFileInfo::exists(m_filePath))
        return;
    QString error;
    const QVariant root = PropertyList::readFile(m_filePath, &error);
    if (!error.isEmpty() || root.metaType().id() != QMetaType::QVariantMap) {
        keepCorruptFileAside(error.isEmpty() ? QStringLiteral("the file holds no dictionary") : error);
        return;
    }
    m_values = root.toMap();
    // A file from before the owner-only rule, or copied in, is closed to others at once.
    if ((QFile::permissions(m_filePath) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser)) != kOwnerOnly)
        QFile::setPermissions(m_filePath, kOwnerOnly);
}

void UserDefaults::keepCorruptFileAside(const QString &reason)
{
    const QString stem = m_filePath + QStringLiteral(".corrupt-") + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = stem;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = stem + QStringLiteral("-%1").arg(n);
    if (QFile::rename(m_filePath, aside))
        qWarning("UserDefaults: %s; the file was moved to %s and the defaults start empty", qPrintable(reason), qPrintable(aside));
    else
        qWarning("UserDefaults: %s; the file could not be moved aside and will be replaced on the next write", qPrintable(reason));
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
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        qsizetype i = 0;
        if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
            ++i;
        while (i < text.size() && text.at(i) == QLatin1Char('0'))
            ++i;
        if (i >= text.size())
            return false;
        const QChar c = text.at(i);
        return QStringLiteral("YyTt123456789").contains(c);
    }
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
    Q_EMIT saved();
    return true;
}
