#pragma once

#include "platform/AdMediationNative.h"
#include "screens/Ad/AdNCView.h"
#include "foundation/Common/Line.h"
#include "foundation/Common/VLTableViewCell.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QRect>
#include <QUrl>

#include <memory>

class WebImageOperation;

// A thread-list row of the same height as a thread that shows one native ad of the ad centre's
// pool: title, two lines of description, a picture when the ad calls for one and a "推广" source
// mark. Each showing attaches the ad to the row (the impression); a tap anywhere reports the
// click and opens the ad's web address.
class VLAdNCBaseCell : public VLTableViewCell {
    Q_OBJECT
public:
    static int CellHeight() { return 70; }
    static QString reuseIdentifierName() { return QStringLiteral("VLAdNCBaseCell"); }

    explicit VLAdNCBaseCell(CellStyle style = CellStyle::Default, const QString &reuseIdentifier = reuseIdentifierName(),
                            QWidget *parent = nullptr);
    ~VLAdNCBaseCell() override;

    // A new row for `frame` showing `info`, or, without one, the pool's ad for `index` (the next
    // ad in rotation for a negative index). The caller owns it.
    static VLAdNCBaseCell *initLoadNativeView(const QRect &frame, const AdMediationNativeInfoPtr &info, int index,
                                              QWidget *parent = nullptr);

    // Observes the loaders' notice once per row.
    void addNot();
    // Builds the row's views for `frame`.
    void initLayOut(const QRect &frame);

    AdMediationNativeInfoPtr dataInfo() const { return m_dataInfo; }
    void setDataInfo(const AdMediationNativeInfoPtr &info) { m_dataInfo = info; }
    bool isReady() const { return m_dataInfo != nullptr; }
    bool enableImage() const { return m_enableImage; }
    void setEnableImage(bool enable) { m_enableImage = enable; }
    bool bigImage() const { return m_bigImage; }
    void setBigImage(bool big) { m_bigImage = big; }

    // Fills and places the views from the ad, attaches the ad to the row and applies the theme.
    void willShow();
    // The target of the row-wide button.
    void clickAction();
    static QColor adSourceTextColorFor(const QString &sourceName);
    void updateBackground() override;
    void setHighlighted(bool highlighted, bool animated = false) override;
    void setSelected(bool selected, bool animated = false) override;

    AdNCView *adContainView() const { return m_adContainView; }
    QLabel *title() const { return m_title; }
    QLabel *desc() const { return m_desc; }
    QLabel *iconImageView() const { return m_iconImageView; }
    QAbstractButton *downloadBtn() const { return m_downloadBtn; }
    QLabel *adsource() const { return m_adsource; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void nativeAdLoadFinished() {}
    // The tag's colour for the row's look now: marked or on the list's ground.
    void updateTagInk();
    QString contextText(const QString &key) const;
    void showPicture(const QUrl &url);
    void cancelPicture();

    bool m_addNotifcation = false;
    bool m_bigImage = false;
    bool m_enableImage = false;
    QPointer<AdNCView> m_adContainView;
    QPointer<QLabel> m_title;
    QPointer<QLabel> m_desc;
    QPointer<QLabel> m_iconImageView;
    QPointer<QAbstractButton> m_downloadBtn;
    QPointer<QLabel> m_adsource;
    // The ad network the tag names, for its colour.
    QString m_sourceName;
    AdMediationNativeInfoPtr m_dataInfo;
    QUrl m_pictureUrl;
    std::shared_ptr<WebImageOperation> m_pictureLoad;
};
