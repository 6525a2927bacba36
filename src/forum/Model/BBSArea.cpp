/*
 * Holds a group of boards and stores it in a keyed archive. Equality decides which boards count as
 * the same: addObject, containsTopic and removeObject all rely on the boards' isEqual. Only
 * addObject keeps duplicates out; setList and mutableList take the list as it is.
 */
#include "forum/Model/BBSArea.h"

#include "forum/Model/BBSRecordText.h"
#include "forum/Model/BBSTopic.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

std::shared_ptr<BBSArea> BBSArea::initWithValueIndexCollapse(const QString &name, const QString &index, bool collapse)
{
    auto area = std::make_shared<BBSArea>();
    area->m_name = name;
    area->m_index = index;
    area->m_collapse = collapse;
    return area;
}

std::shared_ptr<BBSArea> BBSArea::initWithValueIndex(const QString &name, const QString &index)
{
    // Folded, unlike an area from init(), whose collapse starts as false.
    return initWithValueIndexCollapse(name, index, true);
}

std::shared_ptr<BBSArea> BBSArea::initWithValueCollapse(const QString &name, bool collapse)
{
    return initWithValueIndexCollapse(name, QStringLiteral(""), collapse);
}

std::shared_ptr<BBSArea> BBSArea::initWithValue(const QString &name)
{
    return initWithValueIndexCollapse(name, QStringLiteral(""), true);
}

bool BBSArea::isEqual(const std::shared_ptr<const BBSArea> &other) const
{
    if (!other)
        return false;
    if (other.get() == this)
        return true;
    if (BBSRecordText::identifies(m_index, other->m_index))
        return true;
    // Names count only when both indexes are empty. An area with index "12" and one without an
    // index differ even under the same name, and so do two areas with different indexes.
    if (!m_index.isEmpty() || !other->m_index.isEmpty())
        return false;
    return BBSRecordText::equalTexts(m_name, other->m_name);
}

bool BBSArea::containsTopic(const std::shared_ptr<const BBSTopic> &topic) const
{
    if (!topic)
        return false;
    for (const auto &each : m_list) {
        // Null entries, which setList or mutableList can bring in, are skipped here and left in
        // place by removeObject.
        if (each && each->isEqual(topic))
            return true;
    }
    return false;
}

void BBSArea::addObject(const std::shared_ptr<BBSTopic> &topic)
{
    if (!topic || containsTopic(topic))
        return;
    m_list.append(topic);
}

void BBSArea::removeObject(const std::shared_ptr<const BBSTopic> &topic)
{
    if (!topic)
        return;
    m_list.removeIf([&](const std::shared_ptr<BBSTopic> &each) { return each && each->isEqual(topic); });
}

void BBSArea::encodeWithCoder(KeyedArchiver &coder) const
{
    // The keys must stay the same as in initWithCoder, or stored areas lose the value when read
    // back.
    coder.encodeObject(m_name, QStringLiteral("name"));
    coder.encodeObjects(m_list, QStringLiteral("list"));
    coder.encodeBool(m_collapse, QStringLiteral("collapse"));
    coder.encodeObject(m_index, QStringLiteral("index"));
    coder.encodeObject(m_linker, QStringLiteral("linker"));
}

void BBSArea::initWithCoder(KeyedUnarchiver &coder)
{
    m_name = coder.decodeStringForKey(QStringLiteral("name"));
    m_list = coder.decodeObjectsForKey<BBSTopic>(QStringLiteral("list"));
    m_collapse = coder.decodeBoolForKey(QStringLiteral("collapse"));
    m_index = coder.decodeStringForKey(QStringLiteral("index"));
    // An archive without this key leaves m_linker as it was, which is empty for a newly made area.
    if (coder.containsValueForKey(QStringLiteral("linker")))
        m_linker = coder.decodeStringForKey(QStringLiteral("linker"));
}
