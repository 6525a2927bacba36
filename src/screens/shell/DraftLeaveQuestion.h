#pragma once

#include <functional>

class QObject;
class QWidget;

// The question a composer asks when it is left with something typed: "删除草稿" deletes the
// draft and leaves, "存储草稿" keeps it and leaves, "取消" keeps it and stays, the keys back in the
// field that had them when the question came. A sheet that goes away without a press leaves. Answers true when the screen stays: after "取消", or when `screen`
// went while the question was open (nothing is done then).
namespace DraftLeaveQuestion {

bool askStays(QWidget *view, QObject *screen, const std::function<void()> &deleteDraft,
              const std::function<void()> &saveDraft);

} // namespace DraftLeaveQuestion
