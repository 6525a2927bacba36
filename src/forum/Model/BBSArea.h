#pragma once

#include "platform/Coding.h"

#include <QList>
#include <QString>

#include <memory>

class BBSTopic;

// A group of boards as the board index shows it: a title, an id, its boards, whether it is
// shown folded, and a link of the group.
class BBSArea : public Coding {
    MOLAN_CODING_CLASS(BBSArea)
public:
    using Topics = QList<std::shared_ptr<BBSTopic>>;

    BBSArea() = default;
    static std::shared_ptr<BBSArea> init() { return std::make_shared<BBSArea>(); }
    static std::shared_ptr<BBSArea> initWithValueIndexCollapse(const QString &name, const QString &index,
                                                               bool collapse);
    // Folded.
    static std::shared_ptr<BBSArea> initWithValueIndex(const QString &name, const QString &index);
    // Index the empty text.
    static std::shared_ptr<BBSArea> initWithValueCollapse(const QString &name, bool collapse);
    // Index the empty text, folded.
    static std::shared_ptr<BBSArea> initWithValue(const QString &name);

    // Equal indexes; otherwise, when neither has an index, equal names. An empty index
    // identifies nothing.
    bool isEqual(const std::shared_ptr<const BBSArea> &other) const;
    // Whether a board equal to `topic` is in the list.
    bool containsTopic(const std::shared_ptr<const BBSTopic> &topic) const;
    // Appends the board unless an equal one is there.
    void addObject(const std::shared_ptr<BBSTopic> &topic);
    // Removes every board equal to `topic`.
    void removeObject(const std::shared_ptr<const BBSTopic> &topic);

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString index() const { return m_index; }
    void setIndex(const QString &index) { m_index = index; }
    Topics list() const { return m_list; }
    Topics &mutableList() { return m_list; }
    void setList(const Topics &list) { m_list = list; }
    bool collapse() const { return m_collapse; }
    void setCollapse(bool collapse) { m_collapse = collapse; }
    QString linker() const { return m_linker; }
    void setLinker(const QString &linker) { m_linker = linker; }

    void encodeWithCoder(KeyedArchiver &coder) const override;
    void initWithCoder(KeyedUnarchiver &coder) override;

private:
    QString m_name;
    QString m_index;
    Topics m_list;
    bool m_collapse = false;
    QString m_linker;
};
