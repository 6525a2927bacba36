#pragma once

#include "platform/AdNetworkBNative.h"
#include "screens/Ad/VLAdsBaseCell.h"

#include <memory>

class GDTNativeAdExtended;

// The interface-file ad cell of the second ad network: rotates through its network-B loader's
// batch (list cells, type 0), one ad every 45 s, each shown ad attached to the cell.
class VLGdtAdsCell : public VLAdsBaseCell {
    Q_OBJECT
public:
    explicit VLGdtAdsCell(CellStyle style = CellStyle::Default, const QString &reuseIdentifier = QString(),
                          QWidget *parent = nullptr);
    ~VLGdtAdsCell() override;

    static int CellHeight() { return 70; }
    // A cell from the interface file "VLGdtAdsCell", or nullptr.
    static VLGdtAdsCell *loadFromNib();

    void createAd() override;
    // `controller` is the screen the landing pages belong to.
    void startAd(QObject *controller) override;
    void stop() override;
    void loopHandle() override;
    void nativeAdLoadFinished(const Notification &notification) override;
    void downloadAction() override;
    void willShow() override;
    bool isReady() const override { return m_nativeAd && m_nativeData; }

    AdNetworkBDataPtr nativeData() const { return m_nativeData; }
    void setNativeData(const AdNetworkBDataPtr &data) { m_nativeData = data; }
    GDTNativeAdExtended *nativeAd() const { return m_nativeAd.get(); }
    // Takes `ad` (the cell owns it), letting go of the previous one.
    void setNativeAd(GDTNativeAdExtended *ad);

private:
    std::unique_ptr<GDTNativeAdExtended> m_nativeAd;
    AdNetworkBDataPtr m_nativeData;
};
