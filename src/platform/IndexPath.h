#pragma once

#include <QHashFunctions>
#include <QList>
#include <QMetaType>

// A row of a table: its section and its row within the section. An invalid path (-1, -1) stands
// for "no row".
struct IndexPath {
    int section = -1;
    int row = -1;

    IndexPath() = default;
    constexpr IndexPath(int s, int r) : section(s), row(r) {}
    static IndexPath forRow(int row, int section) { return IndexPath(section, row); }

    bool isValid() const { return section >= 0 && row >= 0; }
    friend bool operator==(const IndexPath &a, const IndexPath &b) { return a.section == b.section && a.row == b.row; }
    friend bool operator!=(const IndexPath &a, const IndexPath &b) { return !(a == b); }
    friend bool operator<(const IndexPath &a, const IndexPath &b)
    {
        return a.section != b.section ? a.section < b.section : a.row < b.row;
    }
};

inline size_t qHash(const IndexPath &path, size_t seed = 0)
{
    return qHashMulti(seed, path.section, path.row);
}

Q_DECLARE_METATYPE(IndexPath)
