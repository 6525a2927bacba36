/*
 * Replaces the group and board pair of the base composer with a single board, kept as an id and a
 * name. viewDidLoad() supplies a default, and the area button pushes a chooser that reports
 * through didTopicSelected(). From there parseInnerContent() extracts the id, and the button text
 * is refreshed.
 */
#include "screens/account/MLNewThreadViewController.h"

#include "screens/browse/AreaSelectControllerEx.h"
#include "forum/Model/BBSTopic.h"
#include "platform/IcuRegex.h"
#include "platform/NavigationController.h"
#include "screens/account/OwnerAndTopicCell.h"
#include "platform/UiClassRegistry.h"

namespace {
const bool registered = [] {
    UiClassRegistry::registerViewController<MLNewThreadViewController>(QStringLiteral("MLNewThreadViewController"));
    return true;
}();
} // namespace

MLNewThreadViewController::MLNewThreadViewController(QObject *parent) : BBSNewThreadViewController(parent)
{
    Q_UNUSED(registered)
}

void MLNewThreadViewController::viewDidLoad()
{
    BBSNewThreadViewController::viewDidLoad();
    // Tests for null, not for empty: an id set to an empty but non-null string is kept. A name or
    // type set without an id is overwritten here, so a creator should set the id before the view
    // loads.
    if (m_selectAreaStr.isNull()) {
        m_selectAreaStr = QStringLiteral("free");
        m_selectDesc = QStringLiteral("娱乐八卦");
        m_topicType = 0;
        if (OwnerAndTopicCell *cell = getOwnerAndTopicCell(); cell && cell->areaBtn())
            cell->areaBtn()->setText(currentAreaName());
    }
}

void MLNewThreadViewController::selectArea(QObject *)
{
    // The chooser needs a navigation controller to be pushed onto; without one the button does
    // nothing.
    NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    auto *chooser = new AreaSelectControllerEx;
    chooser->setTopicSelectDelegate(this);
    navigation->pushViewController(chooser, true);
}

void MLNewThreadViewController::didTopicSelected(const std::shared_ptr<BBSTopic> &topic)
{
    if (!topic)
        return;
    parseInnerContent(topic);
    // The button names the board the thread will go to: a board without an id in its address
    // leaves the previous one chosen, so the button keeps its name.
    if (OwnerAndTopicCell *cell = getOwnerAndTopicCell(); cell && cell->areaBtn())
        cell->areaBtn()->setText(currentAreaName());
}

void MLNewThreadViewController::parseInnerContent(const std::shared_ptr<BBSTopic> &topic)
{
    if (!topic)
        return;
    const IcuRegex::Match match = IcuRegex(QStringLiteral("list-(\\S+)-")).match(topic->link());
    // Returning before either member is written keeps the id and the name belonging to the same
    // board.
    if (!match.hasMatch)
        return;
    // For "list-free-1.html" the captured id is "free".
    m_selectAreaStr = match.captured(1);
    m_selectDesc = topic->name();
}
