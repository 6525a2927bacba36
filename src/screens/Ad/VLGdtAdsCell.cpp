/*
 * Shows the ads of a loader's batch in a table cell, one after another. startAd makes the loader
 * if needed, gives it the controller and starts its updates. The first load notification starts
 * the loop timer, and loopHandle then moves m_nativeData to the next ad, fills the labels from it
 * and attaches it to the cell. stop frees the loader, so the next startAd makes a new one.
 */
#include "screens/Ad/VLGdtAdsCell.h"

#include "screens/Ad/AdCenter.h"
#include "screens/Ad/GDTNativeAdExtended.h"
#include "platform/NotificationCenter.h"
#include "services/Settings.h"
#include "platform/UiClassRegistry.h"
#include "platform/UiLoader.h"

#include <QPainterPath>
#include <QRegion>

namespace {
const bool registered = [] {
    UiClassRegistry::registerWidget(QStringLiteral("VLGdtAdsCell"), [](QWidget *parent) -> QWidget * {
        return new VLGdtAdsCell(TableViewCell::CellStyle::Default, QStringLiteral("VLGdtAdsCell"), parent);
    });
    return true;
}();
} // namespace

VLGdtAdsCell::VLGdtAdsCell(CellStyle style, const QString &reuseIdentifier, QWidget *parent)
    : VLAdsBaseCell(style, reuseIdentifier, parent)
{
    setUpAd();
}

VLGdtAdsCell::~VLGdtAdsCell() = default;

VLGdtAdsCell *VLGdtAdsCell::loadFromNib()
{
    return qobject_cast<VLGdtAdsCell *>(UiLoader::loadNib(QStringLiteral("VLGdtAdsCell"), QStringLiteral("VLGdtAdsCell")));
}

void VLGdtAdsCell::setNativeAd(GDTNativeAdExtended *ad)
{
    // The check keeps reset() from deleting the very ad it is asked to hold.
    if (ad != m_nativeAd.get())
        m_nativeAd.reset(ad);
}

void VLGdtAdsCell::createAd()
{
    // The frame is styled on each call, also when a loader is already held, and the border colour
    // is read from the settings at that moment.
    if (QLabel *picture = imgView()) {
        const QColor border = Settings::defaultSetting()->borderColor();
        picture->setStyleSheet(QStringLiteral("QLabel { border: 1px solid %1; border-radius: 12px; }").arg(border.name(QColor::HexArgb)));
        // The picture is clipped to the rounded frame.
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(picture->rect()), 12, 12);
        // QRegion takes a polygon of whole-number points, so the rounded path is flattened and
        // then converted. The radius of 12 matches the one in the style sheet; with two different
        // values the mask would cut into the border.
        picture->setMask(QRegion(rounded.toFillPolygon().toPolygon()));
    }
    setEnableImage(false);
    if (!m_nativeAd)
        m_nativeAd.reset(AdCenter::defaultCenter()->getGDTNativeAdsForType(0));
}

void VLGdtAdsCell::startAd(QObject *controller)
{
    if (!m_nativeAd)
        createAd();
    if (!m_nativeAd)
        return;
    // The controller is in place before the updates start, so an ad that arrives early already has
    // its screen.
    m_nativeAd->setController(controller);
    m_nativeAd->startAdsUpdate();
}

void VLGdtAdsCell::stop()
{
    if (!m_nativeAd)
        return;
    m_nativeAd->setController(nullptr);
    m_nativeAd->stopAdsUpdate();
    // With the loader gone, isReady turns false and loopHandle and downloadAction return early,
    // even though m_nativeData may still hold the last ad.
    m_nativeAd.reset();
}

void VLGdtAdsCell::loopHandle()
{
    if (!m_nativeAd || m_nativeAd->nativeAdDataArray().isEmpty())
        return;
    // The next ad is chosen before willShow, which reads m_nativeData; the attached ad and the
    // labels then belong together. Passing the current ad tells the loader where to go on from.
    m_nativeData = m_nativeAd->nextNativeAdData(m_nativeData);
    willShow();
    m_nativeAd->attachAd(m_nativeData, this);
}

void VLGdtAdsCell::nativeAdLoadFinished(const Notification &notification)
{
    if (!m_nativeAd || notification.object.value<QObject *>() != m_nativeAd.get())
        return;
    // Without a running timer the load just starts the loop, and showing the ad is left to it. A
    // load that arrives while the timer runs goes on to the lines below.
    if (!isLoopTimer()) {
        startLoop();
        return;
    }
    willShow();
    m_nativeData = m_nativeAd->nextNativeAdData(m_nativeData);
    m_nativeAd->attachAd(m_nativeData, this);
}

void VLGdtAdsCell::downloadAction()
{
    // A click needs both the loader and the ad on show; before the first ad is chosen it does
    // nothing.
    if (m_nativeAd && m_nativeData)
        m_nativeAd->clickAd(m_nativeData);
}

void VLGdtAdsCell::willShow()
{
    // Without an ad the map is empty, so the title and description are set to empty text and do
    // not keep what a reused cell showed before.
    const QVariantMap properties = m_nativeData ? m_nativeData->properties : QVariantMap();
    if (title())
        title()->setText(properties.value(QStringLiteral("title")).toString());
    if (download())
        download()->show();
    if (desc())
        desc()->setText(properties.value(QStringLiteral("desc")).toString());
    setImgUrlStr(properties.value(QStringLiteral("img")).toString());
    if (enableImage())
        loadPicture(QUrl(imgUrlStr()));
    VLAdsBaseCell::willShow();
}
