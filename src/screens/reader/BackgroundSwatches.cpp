#include "screens/reader/BackgroundSwatches.h"

#include "services/Settings.h"

#include <QPushButton>

namespace {
// Wide enough for a tick and a four-character name in the swatch's small type.
constexpr int kSwatchWidth = 76;
constexpr int kSwatchHeight = 30;
// The swatches are always light: the name in a dark ink reads on each of them.
const QColor kNameInk(0x33, 0x33, 0x33);
// The outline of a swatch not in use, seen on a light ground and on the dark one of the night.
const QColor kOutline(0x8C, 0x8C, 0x8C);
const QColor kDayRing(0xA5, 0x4A, 0x00);
const QColor kNightRing(0xC8, 0x64, 0x0A);

int tagOf(const QPushButton *button)
{
    const QVariant tag = button->property("tag");
    return tag.isValid() ? tag.toInt() : -1;
}
} // namespace

namespace BackgroundSwatches {

int optionOfTag(int tag)
{
    if (tag == 13)
        return 0;
    return tag >= 10 && tag <= 12 ? tag - 9 : -1;
}

QString nameOfOption(int option)
{
    switch (option) {
    case 0: return QStringLiteral("凡人百姓");
    case 1: return QStringLiteral("青竹居士");
    case 2: return QStringLiteral("仿古极客");
    case 3: return QStringLiteral("红粉佳人");
    default: return QString();
    }
}

void update(const QList<QPushButton *> &swatches)
{
    const Settings *settings = Settings::defaultSetting();
    const QList<QColor> colours = settings->threadBKColors();
    const qint64 inUse = settings->threadBKOption();
    // The ring of the one in use in the app's mark of a choice, stood out at 3:1 or more from the
    // sheet's ground and from every swatch's light colour: by day its brown, at night a lighter
    // one that the dark ground does not swallow.
    const QColor ring = settings->night() ? kNightRing : kDayRing;
    QPushButton *marked = nullptr;
    for (QPushButton *swatch : swatches) {
        if (!swatch)
            continue;
        const int option = optionOfTag(tagOf(swatch));
        const QColor fill = option >= 0 && option < colours.size() ? colours.at(option) : QColor(Qt::white);
        const QString name = nameOfOption(option);
        const bool current = option >= 0 && option == inUse;
        swatch->setFixedSize(kSwatchWidth, kSwatchHeight);
        swatch->setCheckable(true);
        swatch->setText(current ? QStringLiteral("✓ ") + name : name);
        swatch->setToolTip(name);
        swatch->setAccessibleName(name);
        swatch->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; font-size: 11px; padding: 0;"
                                             " border: 1px solid %3; }"
                                             " QPushButton:checked { border: 3px solid %4; font-weight: bold; }")
                                  .arg(fill.name(QColor::HexRgb), kNameInk.name(QColor::HexRgb), kOutline.name(QColor::HexRgb),
                                       ring.name(QColor::HexRgb)));
        if (current)
            marked = swatch;
    }
    // Exactly the one in use is checked, and none when the option is no swatch's.
    for (QPushButton *swatch : swatches) {
        if (!swatch)
            continue;
        swatch->setAutoExclusive(false);
        swatch->setChecked(swatch == marked);
        swatch->setAutoExclusive(true);
    }
}

} // namespace BackgroundSwatches
