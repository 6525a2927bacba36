#pragma once

#include "platform/IcuRegex.h"

#include <QHash>
#include <QString>

// The fixed patterns of the parsers, compiled once per thread instead of once per post: a page
// of thread rows asks the same few patterns hundreds of times.
class BBSPatternCache {
public:
    BBSPatternCache() = delete;

    static const IcuRegex &regex(const QString &pattern)
    {
        thread_local QHash<QString, IcuRegex> compiled;
        auto it = compiled.find(pattern);
        if (it == compiled.end())
            it = compiled.insert(pattern, IcuRegex(pattern));
        return *it;
    }
};
