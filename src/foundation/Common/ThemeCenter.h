#pragma once

#include "foundation/Common/Theme.h"

#include <QObject>

// Where the painters and cells find the current theme, and where whoever owns the theme puts
// it. They read it as they paint, so a screen that repaints after a theme change shows the new
// look; `changed` tells those that keep a colour of their own.
class ThemeCenter : public QObject {
    Q_OBJECT
public:
    // The one centre of the process; first use must be on the main thread.
    static ThemeCenter &shared();
    // The shared centre's theme.
    static Theme current() { return shared().theme(); }

    explicit ThemeCenter(QObject *parent = nullptr);

    Theme theme() const { return m_theme; }
    // Takes `theme`; `changed` follows only when it differs from the one held.
    void setTheme(const Theme &theme);

Q_SIGNALS:
    void changed(const Theme &theme);

private:
    Theme m_theme;
};
