// The native-ad rows of the thread lists: placeholders at the ad positions of the row data, the
// ad cells that fill them from the ad centre's pool, and the reloads the pool's notices cause.
#include "screens/browse/TopicViewController.h"

#include "screens/Ad/AdCenter.h"
#include "screens/Ad/AdNull.h"
#include "platform/NotificationCenter.h"
#include "platform/TableView.h"
#include "screens/Ad/VLAdNCBaseCell.h"

#include <QRect>

namespace {
const QString kPoolNotice = QStringLiteral("__AD_GET_NATIVE_ADS_LOADFINISHED_NOTIFICATION__");
constexpr int kThreadRowHeight = 70;
constexpr int kLeastAdDistance = 15;
} // namespace

bool TopicViewController::enableTopCellAd()
{
    return isRequestTopCellAd() && m_items && !m_items->isEmpty() && AdCenter::defaultCenter()->nativeAdReady();
}

int TopicViewController::adCellSetoff()
{
    int paneHeight = 0;
    int visible = 0;
    if (isViewLoaded()) {
        paneHeight = view()->height();
        if (TableView *table = tableView()) {
            paneHeight = qMax(paneHeight, table->height());
            visible = static_cast<int>(table->visibleCells().size());
        }
    }
    // About two screens of rows apart, and never closer than the least distance.
    const double rowsThatFit = double(paneHeight) / kThreadRowHeight;
    const double rows = rowsThatFit > visible ? rowsThatFit : double(visible);
    return 2 * rows > kLeastAdDistance ? static_cast<int>(2 * rows) : kLeastAdDistance;
}

int TopicViewController::adCellCount()
{
    const int threads = m_items ? static_cast<int>(m_items->size()) : 0;
    return qMax(1, threads / adCellSetoff());
}

void TopicViewController::resetItemsAdDataSource()
{
    QList<NativeRow> rows;
    if (m_items) {
        for (const auto &item : *m_items)
            rows << NativeRow{item, nullptr};
    }
    if (enableTopCellAd() && enableItemsShowAd()) {
        const int distance = adCellSetoff();
        const int count = adCellCount();
        // Each insert moves the later threads down, so ad i lands on row i × distance.
        for (int i = 0; i <= count; ++i) {
            const int position = i * distance;
            if (position <= rows.size())
                rows.insert(position, NativeRow{nullptr, std::shared_ptr<AdNull>(AdNull::AdNULL(i))});
        }
    }
    m_itemsNativeDataSource = rows;
}

void TopicViewController::initNavtivAd()
{
    if (isRequestTopCellAd())
        AdCenter::defaultCenter()->loadNativeAds();
}

void TopicViewController::reloadNativeAd()
{
    if (isRequestTopCellAd())
        AdCenter::defaultCenter()->loadNativeAds();
}

void TopicViewController::natvieAdsNotification(const Notification &notification)
{
    // A loader's notice (it names itself) matters only to a list that could show ads now, or
    // while the pool runs; the pool's own notice always does.
    const bool fromLoader = !notification.object.isNull();
    if (fromLoader && (!enableTopCellAd() || !isViewLoaded()) && !AdCenter::defaultCenter()->isLoadNativeAds())
        return;
    updateListView();
}

TableViewCell *TopicViewController::nativeAdCell(TableView *tableView, const AdNull &placeholder)
{
    auto *cell = qobject_cast<VLAdNCBaseCell *>(tableView->dequeueReusableCellWithIdentifier(VLAdNCBaseCell::reuseIdentifierName()));
    if (cell)
        cell->setDataInfo(AdCenter::defaultCenter()->getNativeAdForIndex(placeholder.index()));
    else
        cell = VLAdNCBaseCell::initLoadNativeView(QRect(0, 0, tableView->width(), topAdsCellHeight()), nullptr, placeholder.index());
    cell->willShow();
    return cell;
}

void TopicViewController::addObservers()
{
    PullRefreshTableViewController::addObservers();
    NotificationCenter::defaultCenter().addObserver(this, kPoolNotice, [this](const Notification &n) { natvieAdsNotification(n); });
}

void TopicViewController::removeObservers()
{
    NotificationCenter::defaultCenter().removeObserver(this, kPoolNotice);
    PullRefreshTableViewController::removeObservers();
}

int TopicViewController::topAdsCellHeight()
{
    return VLAdNCBaseCell::CellHeight();
}

void TopicViewController::vl_viewWillAppear(bool animated)
{
    PullRefreshTableViewController::vl_viewWillAppear(animated);
    reloadNativeAd();
}
