#pragma once

#include "screens/browse/TopicViewController.h"

#include <QVariantList>

class BBSArea;
class BBSTopic;

// One board's threads, pushed by the board index: the board's first page, its name as the title,
// its sub-boards and thread types as tabs (taken from the first answer that has them and kept),
// a favourite button for the board, kept for offline starts under the board's name.
class CategoryViewController : public TopicViewController {
    Q_OBJECT
public:
    explicit CategoryViewController(QObject *parent = nullptr);

    std::shared_ptr<BBSTopic> topic() const { return m_topic; }
    void setTopic(const std::shared_ptr<BBSTopic> &topic) { m_topic = topic; }
    std::shared_ptr<BBSArea> area() const { return m_area; }
    void setArea(const std::shared_ptr<BBSArea> &area) { m_area = area; }
    bool hotTopic() const { return m_hotTopic; }
    void setHotTopic(bool hot) { m_hotTopic = hot; }
    // The tabs: maps with "name" and "link".
    QVariantList sectionArray() const { return m_sectionArray; }
    QVariantList subTopics() const { return m_subTopics; }
    QVariantList subThreadTypes() const { return m_subThreadTypes; }

    QString navTitleViewText() override;
    bool needCacheTopic() override { return true; }
    std::shared_ptr<BBSTopic> postThreadObject() override { return m_topic; }
    bool haveFavorBtn() override { return true; }
    bool isFavor() override;
    // Flips the board's favourite and keeps the settings' favourite boards in step (saved).
    void favorChanged() override;
    QStringList getSectionArray() override;
    void doSupTopicParse(BBSTopicReading *parser) override;
    void didSelecteChannel(ChannelView *channelView, int index) override;

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<BBSTopic> m_topic;
    std::shared_ptr<BBSArea> m_area;
    bool m_hotTopic = false;
    QVariantList m_sectionArray;
    QVariantList m_subTopics;
    QVariantList m_subThreadTypes;
};
