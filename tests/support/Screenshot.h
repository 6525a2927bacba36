#pragma once

#include <QImage>
#include <QString>

// Pictures of screens for a person to look at, taken by day and by night.
namespace Screenshot {

// The rows of a `_data()` function whose test runs by day and by night: one bool column "night".
void addDayAndNightRows();

// Saves `image` as /tmp/molan-<name>.png, and in MOLAN_SHOTS_DIR when that names a folder.
void keep(const QImage &image, const QString &name);

// The theme of the current row ("night" column) while it lives; the day theme comes back after,
// so the test functions that follow start by day even when this one fails.
class Theme {
public:
    Theme();
    ~Theme();
    Theme(const Theme &) = delete;
    Theme &operator=(const Theme &) = delete;

    bool night() const { return m_night; }
    // "night" or "day", for the pictures' names.
    QString name() const;

private:
    bool m_night = false;
};

} // namespace Screenshot
