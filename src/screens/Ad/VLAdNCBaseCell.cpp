#include "screens/Ad/VLAdNCBaseCell.h"

#include "screens/Ad/AdCenter.h"
#include "platform/AdFeed.h"
#include "screens/Ad/AdNCView.h"
#include "platform/AppLog.h"
#include "platform/AppPaths.h"
#include "foundation/Common/LabelTextColor.h"
#include "foundation/Common/WidgetBackgroundFill.h"
#include "platform/NotificationCenter.h"
#include "services/Settings.h"
#include "foundation/Common/Line.h"
#include "foundation/EXLib/UIKit-EX/UIColor+ex.h"
#include "platform/WebImageLoader.h"

#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

namespace {
const QString kLoaderNotice = QStringLiteral("__AD_GET_NATIVE_ADS_LOADFINISHED__");
constexpr int kPictureSide = 45;
// The source tag "推广" in the row's bottom right corner, in a readable size, clear of the list's
// scroll bar (8 points over the row's right edge); the description ends before it.
constexpr int kTagFontPixels = 12;
constexpr int kTagWidth = 32;
constexpr int kTagHeight = 16;
constexpr int kScrollBarRoom = 12;
constexpr int kTagGap = 4;

QRect tagFrame(int w, int h)
{
    return QRect(w - kScrollBarRoom - kTagWidth, h - kTagHeight - 2, kTagWidth, kTagHeight);
}

// The description's width from `left`: up to the tag.
int descWidth(int w, int left)
{
    return w - kScrollBarRoom - kTagWidth - kTagGap - left;
}

QFont systemFont(int pixels, bool bold = false)
{
    QFont font;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

void setClearBackground(QWidget *widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::transparent);
    widget->setPalette(palette);
    widget->setAutoFillBackground(false);
}

// Labels leave the taps to the row-wide button below them.
QLabel *makeLabel(QWidget *parent, const QFont &font)
{
    auto *label = new QLabel(parent);
    label->setFont(font);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}
} // namespace

VLAdNCBaseCell::VLAdNCBaseCell(CellStyle style, const QString &reuseIdentifier, QWidget *parent)
    : VLTableViewCell(style, reuseIdentifier, parent)
{
    addNot();
}

VLAdNCBaseCell::~VLAdNCBaseCell()
{
    cancelPicture();
}

VLAdNCBaseCell *VLAdNCBaseCell::initLoadNativeView(const QRect &frame, const AdMediationNativeInfoPtr &info, int index,
                                                   QWidget *parent)
{
    auto *cell = new VLAdNCBaseCell(CellStyle::Default, reuseIdentifierName(), parent);
    cell->setGeometry(frame);
    cell->initLayOut(frame);
    cell->addNot();
    AdMediationNativeInfoPtr ad = info;
    if (!ad) {
        AdCenter *center = AdCenter::defaultCenter();
        ad = index < 0 ? center->getAbleShowNativeAd() : center->getNativeAdForIndex(index);
    }
    cell->setDataInfo(ad);
    // Above the base row's separator line, which stays where it is.
    cell->m_adContainView->setParent(cell->contentView());
    cell->m_adContainView->show();
    cell->m_adContainView->raise();
    cell->setBackgroundColor(Qt::transparent);
    setClearBackground(cell->contentView());
    return cell;
}

void VLAdNCBaseCell::addNot()
{
    if (m_addNotifcation)
        return;
    m_addNotifcation = true;
    // The row fills itself only when the list hands it an ad again.
    NotificationCenter::defaultCenter().addObserver(this, kLoaderNotice, [this](const Notification &) { nativeAdLoadFinished(); });
}

void VLAdNCBaseCell::initLayOut(const QRect &frame)
{
    if (m_adContainView)
        return;
    const int w = frame.width();
    const int h = CellHeight();
    m_adContainView = new AdNCView;
    m_adContainView->setGeometry(0, 0, w, h);

    auto *button = new QPushButton(m_adContainView);
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"));
    button->setGeometry(0, 0, w, h);
    connect(button, &QPushButton::clicked, this, &VLAdNCBaseCell::clickAction);
    m_downloadBtn = button;

    m_iconImageView = makeLabel(m_adContainView, font());
    m_iconImageView->setScaledContents(true);
    m_iconImageView->setGeometry(8, (h - kPictureSide) / 2, kPictureSide, kPictureSide);

    m_desc = makeLabel(m_adContainView, systemFont(13));
    m_desc->setGeometry(58, 28, descWidth(w, 58), h - 42);
    m_desc->setWordWrap(true);
    m_desc->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_adsource = makeLabel(m_adContainView, systemFont(kTagFontPixels));
    m_adsource->setObjectName(QStringLiteral("adsource"));
    m_adsource->setGeometry(tagFrame(w, h));
    m_adsource->setAlignment(Qt::AlignCenter);
    m_adsource->setText(QStringLiteral("推广"));
    setLabelTextColor(m_adsource, UIColor_ex::vl_colorWithString(QStringLiteral("0xF7F7F7FF")));

    m_title = makeLabel(m_adContainView, systemFont(15, true));
    m_title->setGeometry(58, 2, w - 64, 24);
}

QString VLAdNCBaseCell::contextText(const QString &key) const
{
    if (!m_dataInfo)
        return QString();
    return m_dataInfo->contextDic.value(key).toString();
}

void VLAdNCBaseCell::willShow()
{
    if (!m_adContainView)
        return;
    const QString titleText = contextText(QStringLiteral("title"));
    const QString descText = contextText(QStringLiteral("desc"));
    const QString iconUrl = contextText(QStringLiteral("iconUrl"));
    const QString imageUrl = contextText(QStringLiteral("imageUrl"));
    const QString sourceName = contextText(QStringLiteral("pname"));

    QString pictureUrl;
    bool withPicture = false;
    if (descText.isEmpty()) {
        pictureUrl = imageUrl.isEmpty() ? iconUrl : imageUrl;
        withPicture = !pictureUrl.isEmpty();
    } else {
        pictureUrl = imageUrl;
        withPicture = m_enableImage && !pictureUrl.isEmpty();
    }

    const int w = width();
    const int h = height();
    if (withPicture) {
        m_title->setGeometry(56, 4, w - 76, 24);
        m_desc->setGeometry(56, 20, descWidth(w, 56), h - 22);
        m_iconImageView->setGeometry(8, (h - kPictureSide) / 2, kPictureSide, kPictureSide);
        m_iconImageView->show();
        showPicture(QUrl(pictureUrl));
    } else {
        cancelPicture();
        m_iconImageView->hide();
        m_iconImageView->clear();
        m_title->setGeometry(8, 2, w - 28, 24);
        m_desc->setGeometry(8, 20, descWidth(w, 8), h - 22);
    }
    m_adsource->setGeometry(tagFrame(w, h));

    m_title->setText(titleText);
    m_downloadBtn->show();
    m_desc->setText(descText);
    m_sourceName = sourceName;
    updateTagInk();

    if (m_dataInfo)
        m_dataInfo->attachToView(this);
    updateBackground();
}

void VLAdNCBaseCell::showPicture(const QUrl &url)
{
    // The same picture is on its way or shown already.
    if (url == m_pictureUrl && (m_pictureLoad || !m_iconImageView->pixmap().isNull()))
        return;
    cancelPicture();
    m_pictureUrl = url;
    m_iconImageView->setPixmap(QPixmap(AppPaths::resourceFile(QStringLiteral("thumbnail_loading.png"))));
    QPointer<QLabel> view = m_iconImageView;
    QPointer<VLAdNCBaseCell> self = this;
    m_pictureLoad = WebImageLoader::sharedLoader()->downloadImage(url, {}, [view, self](const QImage &image, const Error &, bool finished) {
        if (finished && self)
            self->m_pictureLoad.reset();
        // A failed load leaves the placeholder.
        if (view && !image.isNull())
            view->setPixmap(QPixmap::fromImage(image));
    });
}

void VLAdNCBaseCell::cancelPicture()
{
    if (m_pictureLoad)
        m_pictureLoad->cancel();
    m_pictureLoad.reset();
    m_pictureUrl.clear();
}

void VLAdNCBaseCell::clickAction()
{
    if (!m_dataInfo)
        return;
    // Only web addresses go to the browser; the click is reported either way.
    const QString link = contextText(QStringLiteral("linkUrl"));
    if (!link.isEmpty() && !AdFeed::openLanding(QUrl(link)))
        qCInfo(lcMolan).noquote() << QStringLiteral("url is invalid:%1").arg(link);
    m_dataInfo->clickAd();
}

QColor VLAdNCBaseCell::adSourceTextColorFor(const QString &sourceName)
{
    const bool night = Settings::defaultSetting()->night();
    const bool networkB = sourceName == AdMediationNativeLoader::networkBSourceName();
    // Network B's tag stays the fainter one by day and the dimmer one at night, both at 4.5:1 at
    // least on every list background (the greys of the design read 1.4:1 to 2:1).
    if (networkB)
        return UIColor_ex::vl_colorWithString(night ? QStringLiteral("8C8C8CFF") : QStringLiteral("6B6B6BFF"));
    return UIColor_ex::vl_colorWithString(night ? QStringLiteral("9A9A9AFF") : QStringLiteral("5E5E5EFF"));
}

void VLAdNCBaseCell::setHighlighted(bool highlighted, bool animated)
{
    VLTableViewCell::setHighlighted(highlighted, animated);
    updateTagInk();
}

void VLAdNCBaseCell::setSelected(bool selected, bool animated)
{
    VLTableViewCell::setSelected(selected, animated);
    updateTagInk();
}

void VLAdNCBaseCell::updateTagInk()
{
    if (!m_adsource)
        return;
    // On the highlight of a marked or pressed row the tag takes the row's second text colour,
    // which the theme keeps legible there; the networks' own greys are for the list's ground.
    const bool marked = (isSelected() || isHighlighted()) && selectionStyle() != SelectionStyle::None;
    setLabelTextColor(m_adsource, marked ? Settings::defaultSetting()->frontGrayColor() : adSourceTextColorFor(m_sourceName));
}

void VLAdNCBaseCell::updateBackground()
{
    const Settings *settings = Settings::defaultSetting();
    setBackgroundColor(Qt::transparent);
    setClearBackground(contentView());
    // A marked or pressed row shows the theme's highlight, as the list's other rows do (not a
    // light grey, which glared at night under the tag's dim grey).
    auto *selected = new QWidget;
    setFilledBackground(selected, settings->hightLightColor());
    setSelectedBackgroundView(selected);
    if (!m_adContainView)
        return;
    setLabelTextColor(m_title, settings->frontColor());
    setLabelTextColor(m_desc, settings->frontGrayColor());
    m_adContainView->update();
}

void VLAdNCBaseCell::resizeEvent(QResizeEvent *event)
{
    VLTableViewCell::resizeEvent(event);
    if (!m_adContainView)
        return;
    m_adContainView->setGeometry(contentView()->rect());
    m_downloadBtn->setGeometry(m_adContainView->rect());
    willShow();
}
