#include "app/StorageLossAlert.h"

#include "screens/shell/NLBaseAlert.h"

#include <QHash>
#include <QStringList>

namespace {

using Loss = StorageLossReport::Loss;

// The names users know the stored files and records by.
QString nameOf(const QString &item)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("UserDefaults.plist"), QStringLiteral("设置文件")},
        {QStringLiteral("setting"), QStringLiteral("设置")},
        {QStringLiteral("favoriesList"), QStringLiteral("收藏")},
        {QStringLiteral("historyList"), QStringLiteral("浏览历史")},
        {QStringLiteral("_bbs_currentUser_"), QStringLiteral("登录信息")},
        {QStringLiteral("filterposters"), QStringLiteral("黑名单")},
        {QStringLiteral("qirvat"), QStringLiteral("天气城市")},
    };
    return names.value(item, item);
}

QString lineFor(const Loss &loss)
{
    const QString name = nameOf(loss.item);
    QString line = loss.kind == Loss::Kind::Unreadable ? QStringLiteral("%1无法读取（%2）").arg(name, loss.reason)
                                                       : QStringLiteral("%1已损坏（%2）").arg(name, loss.reason);
    if (!loss.keptAt.isEmpty())
        line += QStringLiteral("，原文件已移到 %1").arg(loss.keptAt);
    else if (loss.notSaved)
        line += QStringLiteral("，文件保持原样，不会被覆盖");
    else
        line += QStringLiteral("，未能另存副本");
    if (loss.restoredFromBackup)
        line += QStringLiteral("；已换用上次保存的备份");
    else if (!loss.keptAt.isEmpty())
        line += QStringLiteral("；已重新开始");
    if (loss.notSaved && loss.item == QLatin1String("UserDefaults.plist"))
        line += QStringLiteral("；本次运行的设置改动不会保存");
    return line + QStringLiteral("。");
}

} // namespace

StorageLossAlert::StorageLossAlert(QObject *parent) : QObject(parent)
{
    connect(&StorageLossReport::shared(), &StorageLossReport::recorded, this, &StorageLossAlert::showUnreported,
            Qt::QueuedConnection);
    // Losses found during launch are told once the launch has finished.
    QMetaObject::invokeMethod(this, &StorageLossAlert::showUnreported, Qt::QueuedConnection);
}

QString StorageLossAlert::title()
{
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
    NLBaseAlert::SystemAlertMessageViewController(title(), messageFor(losses), nullptr);
}
