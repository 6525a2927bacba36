#include "app/StorageLossAlert.h"

#include "platform/AlertView.h"
#include "platform/AppLog.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cerrno>

namespace {

using Loss = StorageLossReport::Loss;

// The names users know the stored files and records by.
QString nameOf(const QString &item)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("UserDefaults.plist"), QStringLiteral("设置文件")},
        {QStringLiteral("UserDefaults.plist.bak"), QStringLiteral("设置文件的备份")},
        {QStringLiteral("setting"), QStringLiteral("设置")},
        {QStringLiteral("favoriesList"), QStringLiteral("收藏")},
        {QStringLiteral("historyList"), QStringLiteral("浏览历史")},
        {QStringLiteral("_bbs_currentUser_"), QStringLiteral("登录信息")},
        {QStringLiteral("filterposters"), QStringLiteral("黑名单")},
        {QStringLiteral("qirvat"), QStringLiteral("天气城市")},
        {QStringLiteral("BBSCustomComwords.plist"), QStringLiteral("常用短语")},
        {QStringLiteral("PH"), QStringLiteral("更新提示记录")},
        {QStringLiteral("scopes"), QStringLiteral("搜索记录")},
        {QStringLiteral("authListCache.plist"), QStringLiteral("分享账号列表")},
    };
    return names.value(item, item);
}

// Why a write failed, as a user would put it.
QString whyNotWritten(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC:
        return QStringLiteral("磁盘已满");
    case EDQUOT:
        return QStringLiteral("超出磁盘配额");
    case EROFS:
        return QStringLiteral("磁盘只读");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有写入权限");
    case EFBIG:
        return QStringLiteral("文件超出允许的大小");
    case EIO:
        return QStringLiteral("磁盘读写出错");
    default:
        return QStringLiteral("写入出错");
    }
}

// What a failed save of the item holds back.
QString changesOf(const QString &item)
{
    static const QHash<QString, QString> changes = {
        {QStringLiteral("UserDefaults.plist"), QStringLiteral("设置、收藏和浏览历史的改动")},
        {QStringLiteral("filterposters"), QStringLiteral("黑名单的改动")},
        {QStringLiteral("BBSCustomComwords.plist"), QStringLiteral("常用短语的改动")},
        {QStringLiteral("PH"), QStringLiteral("更新提示的记录")},
        {QStringLiteral("scopes"), QStringLiteral("最近的搜索")},
        {QStringLiteral("authListCache.plist"), QStringLiteral("分享账号列表的改动")},
    };
    return changes.value(item, QStringLiteral("改动"));
}

QString lineFor(const Loss &loss)
{
    const QString name = nameOf(loss.item);
    if (loss.kind == Loss::Kind::NotWritten)
        return QStringLiteral("%1无法保存：%2（%3）。%4暂时无法保存，磁盘上的文件保持原样；稍后会自动重试。")
            .arg(name, whyNotWritten(loss.errorNumber), loss.reason, changesOf(loss.item));
    if (loss.kind == Loss::Kind::Missing)
        return QStringLiteral("%1不见了（%2），已换用上次保存的备份。").arg(name, loss.reason);
    // A backup copy is no file of its own to the user: nothing of its own starts anew.
    const bool backup = loss.item.endsWith(QLatin1String(".bak"));
    QString line = loss.kind == Loss::Kind::Unreadable ? QStringLiteral("%1无法读取（%2）").arg(name, loss.reason)
                                                       : QStringLiteral("%1已损坏（%2）").arg(name, loss.reason);
    if (!loss.keptAt.isEmpty())
        line += (backup ? QStringLiteral("，已移到 %1") : QStringLiteral("，原文件已移到 %1")).arg(loss.keptAt);
    else if (loss.notSaved)
        line += QStringLiteral("，文件保持原样，不会被覆盖");
    else
        line += QStringLiteral("，未能另存副本");
    if (!loss.backupKeptAt.isEmpty())
        line += QStringLiteral("，备份中的也已损坏，已移到 %1").arg(loss.backupKeptAt);
    if (loss.restoredFromBackup)
        line += QStringLiteral("；已换用上次保存的备份");
    else if (!loss.keptAt.isEmpty() && !backup)
        line += QStringLiteral("；已重新开始");
    if (loss.notSaved && loss.item == QLatin1String("UserDefaults.plist"))
        line += QStringLiteral("；本次运行的设置改动不会保存");
    return line + QStringLiteral("。");
}

} // namespace

StorageLossAlert::StorageLossAlert(QObject *parent) : QObject(parent)
{
    m_gather.setSingleShot(true);
    m_gather.setInterval(gatherMs);
    connect(&m_gather, &QTimer::timeout, this, &StorageLossAlert::showUnreported);
    connect(&StorageLossReport::shared(), &StorageLossReport::recorded, this, [this] {
        if (!m_gather.isActive())
            m_gather.start();
    }, Qt::QueuedConnection);
    // Losses found during launch are told once the launch has finished.
    QMetaObject::invokeMethod(this, &StorageLossAlert::showUnreported, Qt::QueuedConnection);
}

void StorageLossAlert::alertViewDidDismissWithButtonIndex(AlertView *, int)
{
    // Acknowledged; what came meanwhile is told next (the alert itself goes a moment later).
    m_shown = nullptr;
    m_shownLosses.clear();
    QMetaObject::invokeMethod(this, &StorageLossAlert::showUnreported, Qt::QueuedConnection);
}

void StorageLossAlert::alertViewCancel(AlertView *alert)
{
    alertViewDidDismissWithButtonIndex(alert, -1);
}

QString StorageLossAlert::titleFor(const QList<Loss> &losses)
{
    const auto notWritten = [](const Loss &loss) { return loss.kind == Loss::Kind::NotWritten; };
    if (std::all_of(losses.cbegin(), losses.cend(), notWritten))
        return QStringLiteral("改动无法保存");
    if (std::any_of(losses.cbegin(), losses.cend(), notWritten))
        return QStringLiteral("部分数据未能读取或保存");
    return QStringLiteral("部分数据未能读取");
}

QString StorageLossAlert::messageFor(const QList<Loss> &losses)
{
    QStringList lines;
    for (const Loss &loss : losses)
        lines.append(lineFor(loss));
    return lines.join(QLatin1Char('\n'));
}

void StorageLossAlert::showUnreported()
{
    const QList<Loss> losses = StorageLossReport::shared().takeUnreported();
    if (losses.isEmpty())
        return;
    qCInfo(lcMolan).noquote() << QStringLiteral("storage alert: %1").arg(titleFor(losses));
    for (const QString &line : messageFor(losses).split(QLatin1Char('\n')))
        qCInfo(lcMolan).noquote() << QStringLiteral("storage alert line: %1").arg(line);
    // The alert on the screen gives way to one that tells its losses and the new ones.
    if (AlertView *shown = m_shown) {
        shown->setDelegate(nullptr);
        shown->dismissWithClickedButtonIndex(0, false);
    } else {
        m_shownLosses.clear();
    }
    m_shownLosses += losses;
    m_shown = new AlertView(titleFor(m_shownLosses), messageFor(m_shownLosses), this, QStringLiteral("确认"), {});
    m_shown->show();
}
