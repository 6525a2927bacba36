#include "foundation/Common/ThemeCenter.h"

#include <QWidget>

ThemeCenter &ThemeCenter::shared()
{
    // Never released: painting may go on until the process ends, past other statics.
    static ThemeCenter *center = new ThemeCenter;
    return *center;
}

ThemeCenter::ThemeCenter(QObject *parent) : QObject(parent) {}

void ThemeCenter::repaintOnChange(QWidget *widget)
{
    connect(&shared(), &ThemeCenter::changed, widget, [widget] { widget->update(); });
}

void ThemeCenter::setTheme(const Theme &theme)
{
    if (theme == m_theme)
        return;
    m_theme = theme;
    Q_EMIT changed(m_theme);
}
