/*
 * Turns a tab's title into its icon: the title's words pick a base name, the night setting and the
 * selected state add suffixes, and the resulting file is looked up among the app's resources. A
 * null item, a title without a known word or a missing picture ends as an empty icon.
 */
#include "app/VLBBSTabBarController.h"

#include "platform/AppPaths.h"
#include "foundation/EXLib/UIKit-EX/NSString+filter.h"
#include "services/Settings.h"
#include "platform/TabBarItem.h"

#include <QFile>

namespace {
struct IconGroup {
    QStringList words;
    QString baseName;
};

// In the order they are tested.
const QList<IconGroup> &iconGroups()
{
    // The order settles titles with words from two groups: one holding both "搜索" and "图" takes
    // tab_bbs_search, because that group is tested before the photo group.
    static const QList<IconGroup> groups{
        {{"热帖", "头条", "主页", "排行榜"}, QStringLiteral("tab_site_hot")},
        {{"聚焦", "测评", "评测", "联盟", "青梧", "云栖"}, QStringLiteral("tab_bbs_site")},
        {{"书签"}, QStringLiteral("tab_site_mark")},
        {{"设置"}, QStringLiteral("tab_bbs_setting")},
        {{"版块", "分类"}, QStringLiteral("tab_site_topic")},
        {{"搜索"}, QStringLiteral("tab_bbs_search")},
        {{"图"}, QStringLiteral("tab_bbs_photo")},
    };
    return groups;
}
} // namespace

VLBBSTabBarController::VLBBSTabBarController(QObject *parent) : VLBaseTabBarController(parent)
{
}

QString VLBBSTabBarController::iconBaseName(const QString &title)
{
    if (title.isNull())
        return QString();
    for (const IconGroup &group : iconGroups()) {
        for (const QString &word : group.words) {
            if (NSString_filter::isContainOfString(title, word))
                return group.baseName;
        }
    }
    return QString();
}

QString VLBBSTabBarController::iconFileName(const QString &baseName, bool night, bool selected)
{
    QString suffix;
    if (night)
        suffix += QStringLiteral("_nt");
    if (selected)
        suffix += QStringLiteral("_s");
    return baseName + suffix + QStringLiteral(".png");
}

QIcon VLBBSTabBarController::tabBarItem(TabBarItem *item, int, bool selected)
{
    const QString baseName = iconBaseName(item ? item->title() : QString());
    if (baseName.isNull())
        return QIcon();
    const QString path = AppPaths::resourceFile(iconFileName(baseName, Settings::defaultSetting()->night(), selected));
    // A missing night or selected picture gives no icon; there is no fallback to the day or
    // unselected one.
    return QFile::exists(path) ? QIcon(path) : QIcon();
}
