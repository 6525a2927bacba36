#include "screens/shell/DraftLeaveQuestion.h"

#include "screens/shell/NLBaseAlert.h"
#include "services/Settings.h"

#include <QApplication>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace DraftLeaveQuestion {

bool askStays(QWidget *view, QObject *screen, const std::function<void()> &deleteDraft,
              const std::function<void()> &saveDraft)
{
    QPointer<QObject> alive(screen);
    // The field being typed in when the question came: staying gives it the keys again.
    QPointer<QWidget> typing(QApplication::focusWidget());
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
        // The question gives the keys back as it goes, unless it went for a click beside the
        // screen (aimed elsewhere: what is typed next is not the draft's); where they went
        // elsewhere, the field takes them again.
        if (typing && typing->isVisible() && QApplication::focusWidget() && QApplication::focusWidget() != typing) {
            typing->activateWindow();
            typing->setFocus(Qt::OtherFocusReason);
        }
        return true;
    default:
        return false;
    }
}

} // namespace DraftLeaveQuestion
