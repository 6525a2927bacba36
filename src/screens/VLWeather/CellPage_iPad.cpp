/*
 * Registers and loads the six-day variant of the forecast page. Label lookup and filling are
 * inherited; awakeFromNib picks up the larger slot count through the virtual slotsInFile.
 */
#include "screens/VLWeather/CellPage_iPad.h"

#include "platform/UiClassRegistry.h"
#include "platform/UiLoader.h"

namespace {
const bool registered = [] {
    UiClassRegistry::registerWidget<CellPage_iPad>(QStringLiteral("CellPage_iPad"));
    return true;
}();
} // namespace

CellPage_iPad::CellPage_iPad(QWidget *parent)
    : CellPage(parent)
{
    Q_UNUSED(registered)
}

CellPage_iPad *CellPage_iPad::loadFromNib()
{
    return qobject_cast<CellPage_iPad *>(UiLoader::loadNib(QStringLiteral("CellPage_iPad"), QStringLiteral("CellPage_iPad")));
}
