#pragma once

#include "platform/DelegateRef.h"
#include "screens/browse/ListViewController_iPad.h"
#include "screens/browse/TopicSelectDelegate.h"

// The board chooser of the new-thread flows: the whole board index (all boards, favourites, hot
// boards, micro-forums and their search), but a chosen board goes back to the delegate instead of
// opening its list. The chooser pops itself first; when it is the root of its own navigation (a
// presented sheet) the pop does nothing and the delegate closes it.
class AreaSelectControllerEx : public ListViewController_iPad {
    Q_OBJECT
public:
    explicit AreaSelectControllerEx(QObject *parent = nullptr);

    TopicSelectDelegate *topicSelectDelegate() const { return m_topicSelectDelegate.get(); }
    // Not owned; a delegate that is a QObject is forgotten when it goes.
    void setTopicSelectDelegate(TopicSelectDelegate *delegate) { m_topicSelectDelegate = delegate; }

    bool needAddImagBackButton() override { return true; }
    // None: every chosen board goes to didSelectTopic.
    CategoryViewController *getCategoryController() override { return nullptr; }
    // Pops the chooser, then hands the board to the delegate.
    void didSelectTopic(const std::shared_ptr<BBSTopic> &topic) override;

private:
    DelegateRef<TopicSelectDelegate> m_topicSelectDelegate;
};
