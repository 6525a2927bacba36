#include "screens/shell/DraftLeaveQuestion.h"

#include "screens/shell/NLBaseAlert.h"
#include "services/Settings.h"

#include <QObject>
#include <QPointer>

namespace DraftLeaveQuestion {

bool askStays(QWidget *view, QObject *screen, const std::function<void()> &deleteDraft,
              const std::function<void()> &saveDraft)
{
    QPointer<QObject> alive(screen);
    const qint64 answer = NLBaseAlert::ActionSheetWithTitleCancelButtonTitleDestructiveButtonTitleShowInViewOtherButtonTitles(
        Settings::defaultSetting()->actionSheetStyle(), QString(), QStringLiteral("取消"), QStringLiteral("删除草稿"), view,
        {QStringLiteral("存储草稿")});
    if (!alive)
        return true;
    switch (answer) {
    case 0:
        deleteDraft();
        return false;
    case 1:
        saveDraft();
        return false;
    case 2:
        saveDraft();
        return true;
    default:
        return false;
    }
}

} // namespace DraftLeaveQuestion
