/*
 * Rebuilds nested variant collections by mutual recursion: the QVariant overload picks the
 * container kind, and the list and map overloads call it again for each element.
 */
#include "foundation/EXLib/UIKit-EX/MutableDeepCopy.h"

#include <QVariantHash>

namespace MutableDeepCopy {

QVariant mutableDeepCopy(const QVariant &value)
{
    // The exact stored type decides, so a QStringList, for example, takes the default branch and
    // is returned as a plain value copy.
    switch (value.metaType().id()) {
    case QMetaType::QVariantMap:
        return mutableDeepCopy(value.toMap());
    case QMetaType::QVariantList:
        return mutableDeepCopy(value.toList());
    case QMetaType::QVariantHash: {
        QVariantHash copy;
        const QVariantHash hash = value.toHash();
        for (auto it = hash.cbegin(); it != hash.cend(); ++it)
            copy.insert(it.key(), mutableDeepCopy(it.value()));
        return copy;
    }
    default:
        return value;
    }
}

QVariantList mutableDeepCopy(const QVariantList &array)
{
    QVariantList copy;
    copy.reserve(array.size());
    for (const QVariant &element : array)
        copy.append(mutableDeepCopy(element));
    return copy;
}

// Keys are kept as they are; only the values are descended into.
QVariantMap mutableDeepCopy(const QVariantMap &dictionary)
{
    QVariantMap copy;
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it)
        copy.insert(it.key(), mutableDeepCopy(it.value()));
    return copy;
}

} // namespace MutableDeepCopy
