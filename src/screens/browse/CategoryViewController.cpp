/*
 * Shows one board's threads, with tabs for its sub-boards and thread types. The board gives the
 * address, the title and the favourite flag; the parser's answer gives the tabs, kept as name and
 * link maps in m_sectionArray. A tapped tab is an index into that list, and its link replaces the
 * address before a new load.
 */
#include "screens/browse/CategoryViewController.h"

#include "forum/Model/BBSArea.h"
#include "forum/Model/BBSTopic.h"
#include "forum/parsers/BBSTopicReading.h"
#include "forum/Model/BBSTopicSub.h"
#include "platform/Coding.h"
#include "platform/DelayedPerform.h"
#include "platform/NavigationItem.h"
#include "services/Settings.h"

CategoryViewController::CategoryViewController(QObject *parent) : TopicViewController(parent)
{
}

void CategoryViewController::viewDidLoad()
{
    // Done before the base class's viewDidLoad, so that whatever it sets up already finds the
    // board's address and title.
    if (m_topic) {
        setTopicURL(m_topic->link());
        setTitle(m_topic->name());
    }
    TopicViewController::viewDidLoad();
    if (m_topic)
        navigationItem()->setTitle(m_topic->name());
}

QString CategoryViewController::navTitleViewText()
{
    return m_topic ? m_topic->name() : TopicViewController::navTitleViewText();
}

bool CategoryViewController::isFavor()
{
    return m_topic && m_topic->favor();
}

void CategoryViewController::favorChanged()
{
    if (!m_topic)
        return;
    // Flipped first, since the copies and the saved settings below all take over the new value.
    m_topic->setFavor(!m_topic->favor());
    updateFavorButtonState();
    Settings *settings = Settings::defaultSetting();
    if (m_hotTopic) {
        // A board from the hot boards is a copy: the stored index's boards of that name follow it.
        for (const auto &area : settings->bbsArray()) {
            if (!area)
                continue;
            // Boards are matched by name, and only the first match in an area is changed; the
            // break leaves this loop, and the search goes on in the next area.
            for (const auto &board : area->list()) {
                if (board && board->name() == m_topic->name()) {
                    board->setFavor(m_topic->favor());
                    break;
                }
            }
        }
    }
    // The favourite boards follow the flag and are saved, so the board index shows it too.
    settings->updateTopic(m_topic);
    settings->saveSetting();
}

QStringList CategoryViewController::getSectionArray()
{
    // Each entry gives one name, even an empty one, so a tab's index stays the index of its link
    // in m_sectionArray.
    QStringList names;
    for (const QVariant &entry : std::as_const(m_sectionArray))
        names << entry.toMap().value(QStringLiteral("name")).toString();
    return names;
}

void CategoryViewController::doSupTopicParse(BBSTopicReading *parser)
{
    if (!parser)
        return;
    // The tabs come from the first answer that has them and stay, thread types included.
    if (m_sectionArray.isEmpty()) {
        // An answer without sub-boards leaves this list empty, so a later answer is asked again as
        // long as there are no tabs.
        if (m_subTopics.isEmpty()) {
            m_subTopics = parser->getTopicSubItem().value_or(QVariantList());
            for (const QVariant &entry : std::as_const(m_subTopics)) {
                const QVariantMap map = entry.toMap();
                if (map.contains(QStringLiteral("name")) && map.contains(QStringLiteral("link")))
                    m_sectionArray << map;
            }
        }
        // Thread types come after the sub-boards: with two sub-boards, the first type is tab 2.
        if (m_subThreadTypes.isEmpty()) {
            m_subThreadTypes = parser->getThreadTypes().value_or(QVariantList());
            for (const QVariant &entry : std::as_const(m_subThreadTypes)) {
                const QVariantMap map = entry.toMap();
                // A type may come as a map or as a BBSTopicSub object. The object is rewritten as
                // a map with the same two keys, so that the tab code reads one form only.
                if (map.contains(QStringLiteral("name")) && map.contains(QStringLiteral("link"))) {
                    m_sectionArray << map;
                } else if (auto sub = Coding::fromVariant<BBSTopicSub>(entry); sub && !sub->name().isEmpty()
                           && !sub->link().isEmpty()) {
                    m_sectionArray << QVariantMap{{QStringLiteral("name"), sub->name()}, {QStringLiteral("link"), sub->link()}};
                }
            }
        }
    }
    // Runs for each answer, including those that leave the tabs unchanged.
    loadSection();
}

void CategoryViewController::didSelecteChannel(ChannelView *, int index)
{
    if (index < 0 || index >= m_sectionArray.size())
        return;
    const QString link = m_sectionArray.at(index).toMap().value(QStringLiteral("link")).toString();
    // A map needs only to have the link key to become a tab, so its link can still be empty; such
    // a tap keeps the current list.
    if (link.isEmpty())
        return;
    setTopicURL(link);
    // The old tab's rows are cleared and the empty list is shown first; the load for the new
    // address follows in a delayed call.
    cleanContents();
    reloadData();
    DelayedPerform::perform(this, QStringLiteral("Category.startLoading"), 100, [this] { startLoading(); });
}
