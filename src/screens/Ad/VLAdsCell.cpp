/*
 * Keeps one ad loader for a table cell and copies the loaded ad into the cell's labels and
 * picture. startAd makes the loader through createAd when none is held and starts its updates. A
 * load notification from that loader then reaches nativeAdLoadFinished, which fills the cell in
 * willShow before attaching the ad to it. stop ends the updates but keeps the loader, so a later
 * startAd goes on with the same one.
 */
#include "screens/Ad/VLAdsCell.h"

#include "screens/Ad/AdCenter.h"
#include "screens/Ad/IMNativeExtended.h"
#include "platform/NotificationCenter.h"
#include "platform/UiClassRegistry.h"
#include "platform/UiLoader.h"

namespace {
// Static initialisation puts the class in the registry under the same name that loadFromNib asks
// for.
const bool registered = [] {
    UiClassRegistry::registerWidget(QStringLiteral("VLAdsCell"), [](QWidget *parent) -> QWidget * {
        return new VLAdsCell(TableViewCell::CellStyle::Default, QStringLiteral("VLAdsCell"), parent);
    });
    return true;
}();
} // namespace

VLAdsCell::VLAdsCell(CellStyle style, const QString &reuseIdentifier, QWidget *parent)
    : VLAdsBaseCell(style, reuseIdentifier, parent)
{
    setUpAd();
}

VLAdsCell::~VLAdsCell()
{
    // The loader is still alive here, as members are destroyed after this body, so it can let go
    // of the cell first.
    if (m_nativeAd)
        m_nativeAd->detachFromView();
}

VLAdsCell *VLAdsCell::loadFromNib()
{
    return qobject_cast<VLAdsCell *>(UiLoader::loadNib(QStringLiteral("VLAdsCell"), QStringLiteral("VLAdsCell")));
}

void VLAdsCell::setNativeAd(IMNativeExtended *ad)
{
    // Giving back the ad already held must change nothing: reset() with the same pointer would
    // delete it and leave the cell with a dangling one.
    if (ad == m_nativeAd.get())
        return;
    if (m_nativeAd)
        m_nativeAd->detachFromView();
    m_nativeAd.reset(ad);
}

void VLAdsCell::createAd()
{
    if (!m_nativeAd) {
        m_nativeAd.reset(AdCenter::defaultCenter()->getNativeAdsForType(0));
        // Pictures are turned off just for a loader made here; one handed in through setNativeAd
        // leaves the setting as it was.
        setEnableImage(false);
    }
}

void VLAdsCell::startAd(QObject *)
{
    if (!m_nativeAd)
        createAd();
    if (m_nativeAd)
        m_nativeAd->startAdsUpdate();
}

void VLAdsCell::stop()
{
    if (!m_nativeAd)
        return;
    m_nativeAd->stopAdsUpdate();
    m_nativeAd->setNativeDelegate(nullptr);
}

void VLAdsCell::nativeAdLoadFinished(const Notification &notification)
{
    // Load notifications of other loaders are ignored, since their ad is not the one this cell
    // shows.
    if (!m_nativeAd || notification.object.value<QObject *>() != m_nativeAd.get())
        return;
    updateBackground();
    if (m_nativeAd->attachedView())
        m_nativeAd->detachFromView();
    willShow();
    m_nativeAd->attachToView(this);
}

void VLAdsCell::downloadAction()
{
    if (m_nativeAd)
        m_nativeAd->handleClick(QVariantMap());
}

void VLAdsCell::willShow()
{
    const std::shared_ptr<NativeAdMetadata> metadata = m_nativeAd ? m_nativeAd->metadata() : nullptr;
    const QString titleText = metadata ? metadata->title : QString();
    const QString pictureText = metadata ? metadata->img_url : QString();
    const QString descText = metadata ? metadata->desc : QString();
    setImgUrlStr(pictureText);

    bool pictureShown = false;
    // With pictures off, an ad that has a description shows text alone and its texts start at 56
    // or 8 by the result: picture off and description "abc" gives 8, while an empty description
    // and a valid address load the picture and give 56.
    if (!pictureText.isEmpty() && (enableImage() || descText.isEmpty())) {
        const QUrl url(pictureText);
        pictureShown = url.isValid() && !url.isEmpty();
        if (pictureShown)
            loadPicture(url);
    }
    if (!pictureShown)
        cancelPicture();
    if (imgView())
        imgView()->setVisible(pictureShown);
    layoutTexts(pictureShown ? 56 : 8);
    if (title())
        title()->setText(titleText);
    if (download())
        download()->show();
    if (desc())
        desc()->setText(descText);
}

bool VLAdsCell::isReady() const
{
    return m_nativeAd && m_nativeAd->isReady();
}
