#pragma once

#include "screens/Ad/VLAdsBaseCell.h"

#include <memory>

class IMNativeExtended;

// The interface-file ad cell of the first ad network: shows the ad of its own network-A loader
// (list cells, type 0), refreshed by the loader's reload timer while the cell is started.
class VLAdsCell : public VLAdsBaseCell {
    Q_OBJECT
public:
    explicit VLAdsCell(CellStyle style = CellStyle::Default, const QString &reuseIdentifier = QString(),
                       QWidget *parent = nullptr);
    ~VLAdsCell() override;

    // A cell from the interface file "VLAdsCell", or nullptr.
    static VLAdsCell *loadFromNib();

    void createAd() override;
    void startAd(QObject *controller) override;
    void stop() override;
    void nativeAdLoadFinished(const Notification &notification) override;
    void downloadAction() override;
    void willShow() override;
    bool isReady() const override;

    IMNativeExtended *nativeAd() const { return m_nativeAd.get(); }
    // Takes `ad` (the cell owns it), letting go of the previous one.
    void setNativeAd(IMNativeExtended *ad);

private:
    std::unique_ptr<IMNativeExtended> m_nativeAd;
};
