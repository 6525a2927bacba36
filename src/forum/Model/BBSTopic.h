#pragma once

#include "platform/Coding.h"

#include <QList>
#include <QString>

#include <memory>

class BBSTopicSub;

// One board of the forum's board index: name, description, first list page, the user's
// favourite flag, its id, its sub-board tabs and thread types, and its section. Boards are shared
// through std::shared_ptr; the tabs they hold point back to them weakly.
class BBSTopic : public Coding, public std::enable_shared_from_this<BBSTopic> {
    MOLAN_CODING_CLASS(BBSTopic)
public:
    using Subs = QList<std::shared_ptr<BBSTopicSub>>;

    BBSTopic() = default;
    ~BBSTopic() override;

    static std::shared_ptr<BBSTopic> initWithValueLinkIndexFavorSectionidSectionDes(const QString &name,
                                                                                   const QString &link,
                                                                                   const QString &index, bool favor,
                                                                                   const QString &sectionid,
                                                                                   const QString &sectionDes);
    // Section id and name absent.
    static std::shared_ptr<BBSTopic> initWithValueLinkIndexFavor(const QString &name, const QString &link,
                                                                 const QString &index, bool favor);
    // Not a favourite.
    static std::shared_ptr<BBSTopic> initWithValueLinkIndex(const QString &name, const QString &link,
                                                            const QString &index);
    // Index the empty text.
    static std::shared_ptr<BBSTopic> initWithValueLink(const QString &name, const QString &link);
    // Link the empty text.
    static std::shared_ptr<BBSTopic> initWithValueIndex(const QString &name, const QString &index);
    static std::shared_ptr<BBSTopic> initWithValueIndexSectionidSectionDesLink(const QString &name,
                                                                              const QString &index,
                                                                              const QString &sectionid,
                                                                              const QString &sectionDes,
                                                                              const QString &link);
    // Link and index the empty text.
    static std::shared_ptr<BBSTopic> initWithValue(const QString &name);

    // A new board with the same texts, flag and tabs (the tabs then belong to the copy).
    std::shared_ptr<BBSTopic> copy() const;
    // The same board: equal links, or equal indexes; otherwise, when neither has an index, equal
    // names. Empty links and indexes identify nothing.
    bool isEqual(const std::shared_ptr<const BBSTopic> &other) const;
    // Takes another board's index, name, description, link, tabs and thread types; keeps its own
    // favourite flag and section.
    void updata(const std::shared_ptr<BBSTopic> &other);
    // Makes `board` (or nobody) the board of every tab.
    static void updateParant(const std::shared_ptr<BBSTopic> &board, const Subs &sections);
    QString description() const;

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString desc() const { return m_desc; }
    void setDesc(const QString &desc) { m_desc = desc; }
    QString link() const { return m_link; }
    void setLink(const QString &link) { m_link = link; }
    bool favor() const { return m_favor; }
    void setFavor(bool favor) { m_favor = favor; }
    QString index() const { return m_index; }
    void setIndex(const QString &index) { m_index = index; }
    Subs mSections() const { return m_sections; }
    // The tabs of the old list lose their board and the new ones get this one (when it is held
    // by a std::shared_ptr); setting the list already held changes nothing.
    void setMSections(const Subs &sections);
    Subs threadTypes() const { return m_threadTypes; }
    void setThreadTypes(const Subs &threadTypes);
    QString sectionid() const { return m_sectionid; }
    void setSectionid(const QString &sectionid) { m_sectionid = sectionid; }
    QString sectionDes() const { return m_sectionDes; }
    void setSectionDes(const QString &sectionDes) { m_sectionDes = sectionDes; }

    void encodeWithCoder(KeyedArchiver &coder) const override;
    void initWithCoder(KeyedUnarchiver &coder) override;

private:
    void replaceSubs(Subs &held, const Subs &sections);

    QString m_name;
    QString m_desc;
    QString m_link;
    bool m_favor = false;
    QString m_index;
    Subs m_sections;
    Subs m_threadTypes;
    QString m_sectionid;
    QString m_sectionDes;
};
