#pragma once

#include "platform/Coding.h"

#include <QString>

#include <memory>

class BBSTopic;

// One sub-board tab or thread type of a board. It knows the board whose tab list holds it last
// (a weak reference: it never keeps the board alive and never points at a board that is gone).
class BBSTopicSub : public Coding {
    MOLAN_CODING_CLASS(BBSTopicSub)
public:
    BBSTopicSub() = default;
    static std::shared_ptr<BBSTopicSub> initWithValueLinkIndex(const QString &name, const QString &link,
                                                               const QString &index);
    // Index the empty text.
    static std::shared_ptr<BBSTopicSub> initWithValueLink(const QString &name, const QString &link);
    // Link the empty text.
    static std::shared_ptr<BBSTopicSub> initWithValueIndex(const QString &name, const QString &index);
    // Link and index the empty text.
    static std::shared_ptr<BBSTopicSub> initWithValue(const QString &name);

    // Equal names, else equal indexes, else equal links; empty and absent texts never match.
    bool isEqual(const std::shared_ptr<const BBSTopicSub> &other) const;

    std::shared_ptr<BBSTopic> mBeTopic() const { return m_beTopic.lock(); }
    void setMBeTopic(const std::shared_ptr<BBSTopic> &topic) { m_beTopic = topic; }
    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString link() const { return m_link; }
    void setLink(const QString &link) { m_link = link; }
    QString index() const { return m_index; }
    void setIndex(const QString &index) { m_index = index; }
    bool isSelected() const { return m_isSelected; }
    void setIsSelected(bool selected) { m_isSelected = selected; }

    void encodeWithCoder(KeyedArchiver &coder) const override;
    void initWithCoder(KeyedUnarchiver &coder) override;

private:
    std::weak_ptr<BBSTopic> m_beTopic;
    QString m_name;
    QString m_link;
    QString m_index;
    bool m_isSelected = false;
};
