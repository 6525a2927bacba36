/*
 * Gives ad rows their shared machinery: outlets looked up by object name, one notice observer, a
 * repeating timer, star pictures, text layout and picture loading. A cell from an interface file
 * is built first and gets its outlets in awakeFromNib(); until then they are null, so the code
 * tests them before use. Subclasses supply the ad through createAd(), loopHandle() and
 * downloadAction(). willShow() picks the left edge of the texts, and layoutSubviews() reuses it
 * whenever the row is laid out again.
 */
#include "screens/Ad/VLAdsBaseCell.h"

#include "platform/AppPaths.h"
#include "foundation/Common/LabelTextColor.h"
#include "platform/NotificationCenter.h"
#include "services/Settings.h"
#include "platform/UiClassRegistry.h"
#include "platform/WebImageLoader.h"

#include <QTimer>

namespace {
// The constant exists for its initializer, which registers the class by name during static
// initialization.
const bool registered = [] {
    UiClassRegistry::registerWidget(QStringLiteral("VLAdsBaseCell"), [](QWidget *parent) -> QWidget * {
        return new VLAdsBaseCell(TableViewCell::CellStyle::Default, QStringLiteral("VLAdsBaseCell"), parent);
    });
    return true;
}();
const QString kLoaderNotice = QStringLiteral("__AD_GET_NATIVE_ADS_LOADFINISHED__");
// The stars sit at the bottom right, each this far from the next; the last one 20 points in.
constexpr int kStarPitch = 10;
constexpr int kRightMargin = 20;
} // namespace

VLAdsBaseCell::VLAdsBaseCell(CellStyle style, const QString &reuseIdentifier, QWidget *parent)
    : VLTableViewCell(style, reuseIdentifier, parent)
{
    // Subclasses run it again from their own constructors, where their createAd() is the one called.
    setUpAd();
}

VLAdsBaseCell::~VLAdsBaseCell()
{
    // The observer's handler holds a bare pointer to this cell, so it has to go before the cell
    // does.
    NotificationCenter::defaultCenter().removeObserver(this, kLoaderNotice);
    endLoop();
    cancelPicture();
}

void VLAdsBaseCell::awakeFromNib()
{
    // The outlets come first because createAd() and the layout further down may use them.
    for (int i = 0; i < 5; ++i)
        m_stars[i] = findChild<QLabel *>(QStringLiteral("star%1").arg(i + 1));
    m_title = findChild<QLabel *>(QStringLiteral("title"));
    m_download = findChild<QPushButton *>(QStringLiteral("download"));
    m_desc = findChild<QLabel *>(QStringLiteral("desc"));
    m_imgView = findChild<QLabel *>(QStringLiteral("imgView"));
    m_containView = findChild<AdContentView *>(QStringLiteral("containView"));
    // The labels leave taps to the action button under them.
    for (QLabel *label : {m_title.data(), m_desc.data(), m_imgView.data()})
        if (label)
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
    for (const QPointer<QLabel> &star : m_stars)
        if (star)
            star->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (m_download)
        connect(m_download, &QPushButton::clicked, this, [this] { downloadAction(); });
    // layoutSubviews() below measures contentView(), so that view gets the cell's size beforehand.
    contentView()->resize(size());
    initCommon();
    updateBackground();
    setUpAd();
    layoutSubviews();
}

void VLAdsBaseCell::setUpAd()
{
    // The flag keeps repeated calls from adding a second observer. createAd() does run on each
    // call, so an override must cope with being called more than once.
    if (!m_addNotifcation) {
        m_addNotifcation = true;
        NotificationCenter::defaultCenter().addObserver(this, kLoaderNotice,
                                                        [this](const Notification &notification) { nativeAdLoadFinished(notification); });
    }
    createAd();
}

void VLAdsBaseCell::nativeAdLoadFinished(const Notification &notification)
{
    Q_UNUSED(notification)
}

void VLAdsBaseCell::startLoop()
{
    if (m_loopTimer)
        return;
    m_loopTimer = new QTimer(this);
    m_loopTimer->setInterval(kLoopMs);
    connect(m_loopTimer, &QTimer::timeout, this, [this] { loopHandle(); });
    m_loopTimer->start();
    // The timer's first tick comes only after a full interval, hence this direct call. m_loopTimer
    // is already set, so isLoopTimer() answers true inside the hook.
    loopHandle();
}

void VLAdsBaseCell::endLoop()
{
    delete m_loopTimer;
    // startLoop() does nothing while this pointer is set, so without the reset the loop could not
    // start again.
    m_loopTimer = nullptr;
}

QPixmap VLAdsBaseCell::fullStarPicture()
{
    return QPixmap(AppPaths::resourceFile(QStringLiteral("vl_gold.png")));
}

QPixmap VLAdsBaseCell::halfStarPicture()
{
    return QPixmap(AppPaths::resourceFile(QStringLiteral("vl_gold-half.png")));
}

void VLAdsBaseCell::prepareStarRating(float rating)
{
    auto setStar = [this](int index, const QPixmap &picture) {
        if (m_stars[index])
            m_stars[index]->setPixmap(picture);
    };
    if (rating <= 1) {
        setStar(0, halfStarPicture());
        return;
    }
    setStar(0, fullStarPicture());
    // 3.5 leaves 2.5 after the first star: stars two and three are full, and the remaining 0.5
    // makes star four a half. 4.7 ends with 0.7 for the fifth star, which is above 0.5 and so
    // full.
    float rest = rating - 1;
    for (int i = 1; i < 5; ++i) {
        if (rest > 0.5f) {
            setStar(i, fullStarPicture());
            rest -= 1;
        } else if (rest > 0) {
            setStar(i, halfStarPicture());
            return;
        } else {
            return;
        }
    }
}

void VLAdsBaseCell::willShow()
{
    // This only shows or hides the picture view; fetching the picture is the job of loadPicture().
    const bool picture = m_enableImage && !m_imgUrlStr.isEmpty();
    if (m_imgView)
        m_imgView->setVisible(picture);
    layoutTexts(picture ? 56 : 8);
}

void VLAdsBaseCell::layoutTexts(int x)
{
    // Kept so that layoutSubviews() can place the texts at the same edge after a resize.
    m_textX = x;
    // The cell's own frame: a cell not yet shown has not laid its background out.
    const int w = width();
    const int h = height();
    if (m_title)
        m_title->setGeometry(x, 4, w - x - kRightMargin, 24);
    if (m_desc)
        m_desc->setGeometry(x, 20, w - x - kRightMargin, h - 22);
}

void VLAdsBaseCell::loadPicture(const QUrl &url)
{
    if (!m_imgView)
        return;
    // The placeholder counts as a picture too, so after a failed load the same address is not
    // fetched again until cancelPicture() has cleared it.
    if (url == m_pictureUrl && (m_pictureLoad || !m_imgView->pixmap().isNull()))
        return;
    cancelPicture();
    // Set after cancelPicture(), which clears the stored address.
    m_pictureUrl = url;
    m_imgView->setPixmap(QPixmap(AppPaths::resourceFile(QStringLiteral("thumbnail_loading.png"))));
    // The load can finish after the label or the cell is gone; the guarded pointers are then null
    // and the callback skips them.
    QPointer<QLabel> view = m_imgView;
    QPointer<VLAdsBaseCell> self = this;
    m_pictureLoad = WebImageLoader::sharedLoader()->downloadImage(url, {}, [view, self](const QImage &image, const Error &, bool finished) {
        if (finished && self)
            self->m_pictureLoad.reset();
        // A failed load leaves the placeholder.
        if (view && !image.isNull())
            view->setPixmap(QPixmap::fromImage(image));
    });
}

void VLAdsBaseCell::cancelPicture()
{
    if (m_pictureLoad)
        m_pictureLoad->cancel();
    m_pictureLoad.reset();
    // With the address cleared, the next loadPicture() starts afresh even for the same picture.
    // The label keeps its current pixmap.
    m_pictureUrl.clear();
}

void VLAdsBaseCell::updateBackground()
{
    VLTableViewCell::updateBackground();
    const Settings *settings = Settings::defaultSetting();
    if (m_title)
        setLabelTextColor(m_title, settings->frontColor());
    if (m_desc)
        setLabelTextColor(m_desc, settings->frontGrayColor());
    if (m_containView)
        m_containView->update();
}

void VLAdsBaseCell::layoutSubviews()
{
    VLTableViewCell::layoutSubviews();
    if (!m_containView)
        return;
    m_containView->setGeometry(contentView()->rect());
    const int w = m_containView->width();
    const int h = m_containView->height();
    // The button fills the whole container, so a tap on the texts, which let the mouse through,
    // reaches downloadAction().
    if (m_download)
        m_download->setGeometry(m_containView->rect());
    for (int i = 0; i < 5; ++i) {
        if (!m_stars[i])
            continue;
        QRect frame = m_stars[i]->geometry();
        // Only the position changes, the size stays as the interface file set it. In a container
        // 320 wide and 70 high the stars start at x 250, 260, 270, 280 and 290, with y 58.
        frame.moveTopLeft(QPoint(w - kRightMargin - (5 - i) * kStarPitch, h - 12));
        m_stars[i]->setGeometry(frame);
    }
    layoutTexts(m_textX);
}
