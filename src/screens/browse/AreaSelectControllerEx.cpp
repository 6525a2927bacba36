/*
 * Registers the chooser under its class name at program start and answers a chosen board by
 * leaving the screen before telling the delegate.
 */
#include "screens/browse/AreaSelectControllerEx.h"

#include "forum/Model/BBSTopic.h"
#include "platform/NavigationController.h"
#include "platform/UiClassRegistry.h"

namespace {
const bool registered = [] {
    UiClassRegistry::registerViewController<AreaSelectControllerEx>(QStringLiteral("AreaSelectControllerEx"));
    return true;
}();
} // namespace

AreaSelectControllerEx::AreaSelectControllerEx(QObject *parent) : ListViewController_iPad(parent) {}

void AreaSelectControllerEx::didSelectTopic(const std::shared_ptr<BBSTopic> &topic)
{
    // Kept for the call: the pop may let the chooser go.
    const std::shared_ptr<BBSTopic> chosen = topic;
    // Copied like the board, so that nothing after the pop reads a member of the chooser.
    const DelegateRef<TopicSelectDelegate> delegate = m_topicSelectDelegate;
    if (NavigationController *navigation = navigationController())
        navigation->popViewControllerAnimated(true);
    // Asked only now: a delegate that went during the pop gives null and is skipped.
    if (TopicSelectDelegate *told = delegate.get())
        told->didTopicSelected(chosen);
}
