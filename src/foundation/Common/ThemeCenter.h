#pragma once

#include "foundation/Common/Theme.h"

#include <QObject>

class QWidget;

// Where the painters and cells find the current theme, and where whoever owns the theme puts
// it. They read it as they paint: a painter that draws from the theme alone repaints itself on
// `changed` (repaintOnChange); a cell, which keeps colours of its own, takes them again when its
// table reloads on the settings' change.
class ThemeCenter : public QObject {
    Q_OBJECT
public:
    // The one centre of the process; first use must be on the main thread.
    static ThemeCenter &shared();
    // The shared centre's theme.
    static Theme current() { return shared().theme(); }
    // Repaints `widget` whenever the shared centre's theme changes, as long as the widget lives.
    static void repaintOnChange(QWidget *widget);

    explicit ThemeCenter(QObject *parent = nullptr);

    Theme theme() const { return m_theme; }
    // Takes `theme`; `changed` follows only when it differs from the one held.
    void setTheme(const Theme &theme);

Q_SIGNALS:
    void changed(const Theme &theme);

private:
    Theme m_theme;
};
