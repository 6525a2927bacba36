#pragma once

#include <QList>
#include <QMutex>
#include <QRecursiveMutex>
#include <QMutexLocker>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <memory>
#include <type_traits>

// A list whose every operation takes one lock, so that background work and the main thread can
// share it (a user's running sub-requests, cancelled all at once). Adding refuses nothing-values
// (null pointers, invalid QVariants) and items equal to one already held. Items compare with ==.
// Indexes and ranges out of bounds are ignored rather than trusted.
template<class T>
class SYNMutableArray {
public:
    struct Range {
        qsizetype location = 0;
        qsizetype length = 0;
    };

    SYNMutableArray() = default;
    SYNMutableArray(const SYNMutableArray &) = delete;
    SYNMutableArray &operator=(const SYNMutableArray &) = delete;

    // The one lock of the list, for a caller that must hold it across several operations (a count
    // and the reads it guides). It is recursive, so the holder may go on using the list.
    QRecursiveMutex *lock() { return &m_lock; }

    qsizetype count() const
    {
        QMutexLocker locker(&m_lock);
        return m_array.size();
    }
    bool containsObject(const T &item) const
    {
        QMutexLocker locker(&m_lock);
        return m_array.contains(item);
    }
    bool safe_containsObject(const T &item) const { return containsObject(item); }
    // A default value past the end.
    T objectAtIndex(qsizetype index) const
    {
        QMutexLocker locker(&m_lock);
        return index >= 0 && index < m_array.size() ? m_array.at(index) : T();
    }
    // A copy of the items, taken under the lock.
    QList<T> allObjects() const
    {
        QMutexLocker locker(&m_lock);
        return m_array;
    }

    void addObject(const T &item)
    {
        if (isNothing(item))
            return;
        QMutexLocker locker(&m_lock);
        if (!m_array.contains(item))
            m_array.append(item);
    }
    // Before the item at the index; an index equal to the count appends.
    void insertObject(const T &item, qsizetype index)
    {
        if (isNothing(item))
            return;
        QMutexLocker locker(&m_lock);
        if (index >= 0 && index <= m_array.size())
            m_array.insert(index, item);
    }
    void removeLastObject()
    {
        QMutexLocker locker(&m_lock);
        if (!m_array.isEmpty())
            m_array.removeLast();
    }
    void removeObjectAtIndex(qsizetype index)
    {
        QMutexLocker locker(&m_lock);
        if (index >= 0 && index < m_array.size())
            m_array.removeAt(index);
    }
    void replaceObjectAtIndex(qsizetype index, const T &item)
    {
        QMutexLocker locker(&m_lock);
        if (index >= 0 && index < m_array.size())
            m_array[index] = item;
    }
    void addObjectsFromArray(const QList<T> &items)
    {
        QMutexLocker locker(&m_lock);
        m_array.append(items);
    }
    void exchangeObjectAtIndex(qsizetype first, qsizetype second)
    {
        QMutexLocker locker(&m_lock);
        if (validIndex(first) && validIndex(second))
            m_array.swapItemsAt(first, second);
    }
    void removeAllObjects()
    {
        QMutexLocker locker(&m_lock);
        m_array.clear();
    }
    // The handler sees each item in order after the list has been emptied and the lock released,
    // so it may use the list itself.
    void removeAllObjects(const std::function<void(const T &)> &handler)
    {
        QList<T> taken;
        {
            QMutexLocker locker(&m_lock);
            taken.swap(m_array);
        }
        if (handler) {
            for (const T &item : taken)
                handler(item);
        }
    }
    void removeObject(const T &item)
    {
        QMutexLocker locker(&m_lock);
        m_array.removeAll(item);
    }
    // Every equal item inside the range.
    void removeObjectInRange(const T &item, Range range)
    {
        QMutexLocker locker(&m_lock);
        if (!validRange(range))
            return;
        for (qsizetype i = range.location + range.length - 1; i >= range.location; --i) {
            if (m_array.at(i) == item)
                m_array.removeAt(i);
        }
    }
    // Equal items, not only the same object, in the whole list (the range plays no part).
    void removeObjectIdenticalTo(const T &item) { removeObject(item); }
    void removeObjectIdenticalToInRange(const T &item, Range) { removeObject(item); }
    void removeObjectsInArray(const QList<T> &items)
    {
        QMutexLocker locker(&m_lock);
        m_array.removeIf([&items](const T &held) { return items.contains(held); });
    }
    void removeObjectsInRange(Range range)
    {
        QMutexLocker locker(&m_lock);
        if (validRange(range))
            m_array.remove(range.location, range.length);
    }
    void replaceObjectsInRangeWithObjectsFromArrayRange(Range range, const QList<T> &items, Range itemsRange)
    {
        if (itemsRange.location < 0 || itemsRange.length < 0 || itemsRange.location + itemsRange.length > items.size())
            return;
        replaceObjectsInRangeWithObjectsFromArray(range, items.mid(itemsRange.location, itemsRange.length));
    }
    void replaceObjectsInRangeWithObjectsFromArray(Range range, const QList<T> &items)
    {
        QMutexLocker locker(&m_lock);
        if (!validRange(range))
            return;
        m_array.remove(range.location, range.length);
        for (qsizetype i = 0; i < items.size(); ++i)
            m_array.insert(range.location + i, items.at(i));
    }
    void setArray(const QList<T> &items)
    {
        QMutexLocker locker(&m_lock);
        m_array = items;
    }
    // The comparator answers below, at or above zero, as a platform sort function does.
    void sortUsingFunction(int (*compare)(const T &, const T &, void *), void *context)
    {
        if (!compare)
            return;
        QMutexLocker locker(&m_lock);
        std::stable_sort(m_array.begin(), m_array.end(),
                         [compare, context](const T &a, const T &b) { return compare(a, b, context) < 0; });
    }
    // Sorted with the items' own ordering, or the one given.
    void sortUsingSelector(const std::function<bool(const T &, const T &)> &less = std::less<T>())
    {
        QMutexLocker locker(&m_lock);
        std::stable_sort(m_array.begin(), m_array.end(), less);
    }
    // Each item goes to its index in the finished list; indexes ascending, one per item.
    void insertObjects(const QList<T> &items, const QList<qsizetype> &indexes)
    {
        if (items.size() != indexes.size())
            return;
        QMutexLocker locker(&m_lock);
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (indexes.at(i) < 0 || indexes.at(i) > m_array.size())
                return;
            m_array.insert(indexes.at(i), items.at(i));
        }
    }
    void removeObjectsAtIndexes(QList<qsizetype> indexes)
    {
        QMutexLocker locker(&m_lock);
        std::sort(indexes.begin(), indexes.end(), std::greater<qsizetype>());
        indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
        for (qsizetype index : indexes) {
            if (validIndex(index))
                m_array.removeAt(index);
        }
    }
    void replaceObjectsAtIndexes(const QList<qsizetype> &indexes, const QList<T> &items)
    {
        if (items.size() != indexes.size())
            return;
        QMutexLocker locker(&m_lock);
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (validIndex(indexes.at(i)))
                m_array[indexes.at(i)] = items.at(i);
        }
    }

private:
    static bool isNothing(const T &item)
    {
        if constexpr (std::is_pointer_v<T>)
            return item == nullptr;
        else if constexpr (std::is_same_v<T, QVariant>)
            return !item.isValid();
        else if constexpr (requires { item == nullptr; })
            return item == nullptr;
        else
            return false;
    }
    bool validIndex(qsizetype index) const { return index >= 0 && index < m_array.size(); }
    bool validRange(Range range) const
    {
        return range.location >= 0 && range.length >= 0 && range.location + range.length <= m_array.size();
    }

    QList<T> m_array;
    mutable QRecursiveMutex m_lock;
};
