/*
 * Shows a list row with a caption and a spinner for loading more entries. The cell comes from an
 * interface file; awakeFromNib finds the label and puts a real spinner in the place kept for it,
 * which has to happen before startLoad and stopLoad have anything to switch.
 */
#include "screens/browse/MoreCell.h"

#include "platform/ActivityIndicatorView.h"
#include "platform/TableView.h"
#include "foundation/Common/LabelTextColor.h"
#include "screens/browse/NibStretch.h"
#include "services/Settings.h"
#include "platform/UiClassRegistry.h"
#include "foundation/Common/Utility.h"

#include <QLabel>

namespace {
// Lets the interface loader make this cell from its class name.
const bool registered = [] {
    UiClassRegistry::registerWidget(QStringLiteral("MoreCell"), [](QWidget *parent) -> QWidget * {
        return new MoreCell(TableViewCell::CellStyle::Default, QString(), parent);
    });
    return true;
}();
} // namespace

MoreCell::MoreCell(CellStyle style, const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
    setBackgroundColor(Qt::transparent);
}

MoreCell *MoreCell::loadFromNib()
{
    return qobject_cast<MoreCell *>(Utility::loadNib(QStringLiteral("MoreCell")));
}

// Registers the maker on each call and then asks the table for a cell. The result is null when the
// interface file gives no MoreCell.
MoreCell *MoreCell::dequeue(TableView *tableView)
{
    const QString identifier = QStringLiteral("MoreCell");
    tableView->registerCellMaker(identifier, [] {
        MoreCell *cell = loadFromNib();
        if (cell)
            cell->setSelectionStyle(SelectionStyle::None);
        return cell;
    });
    return qobject_cast<MoreCell *>(tableView->dequeueReusableCellWithIdentifier(identifier));
}

void MoreCell::awakeFromNib()
{
    m_textLabel = contentView()->findChild<QLabel *>(QStringLiteral("textLabel"));
    // The spinner sits where the interface file keeps its place.
    QWidget *place = contentView()->findChild<QWidget *>(QStringLiteral("activeView"));
    auto *spinner = new ActivityIndicatorView(ActivityIndicatorView::Style::Gray, contentView());
    spinner->setObjectName(QStringLiteral("activeView"));
    spinner->setHidesWhenStopped(true);
    if (place) {
        spinner->setGeometry(place->geometry());
        // Deleted at once, so a later search for "activeView" finds the spinner alone.
        delete place;
    } else {
        // Without a placeholder the spinner is centred vertically: in a row 44 high, y is (44 -
        // 20) / 2 = 12.
        spinner->setGeometry(20, (height() - 20) / 2, 20, 20);
    }
    spinner->hide();
    m_activeView = spinner;
    setBackgroundColor(Qt::transparent);
    contentView()->resize(size());
    // Recorded after the spinner is in place and the content has the cell's size, as
    // layoutSubviews stretches from this record.
    NibStretch::record(contentView());
}

void MoreCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    NibStretch::apply(contentView());
}

void MoreCell::startLoad()
{
    const bool night = Settings::defaultSetting()->night();
    // Dimmer than the idle caption, yet readable on the row's background.
    setLabelTextColor(m_textLabel, night ? Settings::defaultSetting()->frontGrayColor() : QColor(0x6E, 0x6E, 0x6E));
    if (m_activeView) {
        // The white spinner stays visible on the dark night background.
        m_activeView->setStyle(night ? ActivityIndicatorView::Style::White : ActivityIndicatorView::Style::Gray);
        m_activeView->startAnimating();
    }
}

void MoreCell::stopLoad()
{
    setLabelTextColor(m_textLabel, Settings::defaultSetting()->frontColor());
    // The spinner hides itself here, because awakeFromNib set hidesWhenStopped.
    if (m_activeView)
        m_activeView->stopAnimating();
}

void MoreCell::updateBackground()
{
    const Settings *settings = Settings::defaultSetting();
    setLabelTextColor(m_textLabel, settings->frontGrayColor());
    setBackgroundColor(settings->backgroundColor2());
}
