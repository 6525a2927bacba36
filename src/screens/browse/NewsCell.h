#pragma once

#include "screens/browse/ItemCell.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QSizeF>

#include <functional>
#include <memory>

class BBSNews;
class QLabel;
class WebImageOperation;
struct Notification;

// A news item as a card: a bold title beside an optional thumbnail, a date line, an optional
// centred photo, a rule and a summary, inside a bordered box. The layout is computed once per
// item (heightOfCell) and kept on the item. Pictures load through the web-image loader with the
// item's page as Referer; the row also takes the item's own pictures when the item announces them.
class NewsCell : public ItemCell {
    Q_OBJECT
public:
    // The size a text needs with a font, word-wrapped within a size; tests replace it.
    using Measurer = std::function<QSizeF(const QString &text, const QFont &font, const QSizeF &constraint)>;

    explicit NewsCell(QWidget *parent = nullptr);
    ~NewsCell() override;

    static double heightOfCell(const std::shared_ptr<BBSNews> &item, double width);
    static double thumbnailYSetOff() { return 0; }
    static QSizeF titlesize(const QString &text, const QFont &font, const QSizeF &constraint);
    // Null restores the font measure.
    static void setMeasurer(Measurer measurer);
    static QFont titleFont();
    static QFont dateFont();
    static QFont detailFont();

    bool night() const { return m_night; }
    QWidget *containerView() const { return m_containerView; }
    QLabel *titleLab() const { return m_titleLab; }
    QLabel *sourceLabel() const { return m_sourceLabel; }
    QLabel *pubdateLable() const { return m_pubdateLable; }
    QLabel *detailLabel() const { return m_detailLabel; }
    QLabel *thumbnailView() const { return m_thumbnailView; }
    QLabel *imageView() const { return m_imageView; }
    QWidget *lineView() const { return m_lineView; }
    QWidget *selectedFlagView() const { return m_selectedFlagView; }
    QColor selectColor() const { return m_selectColor; }
    // The box's background now (block colour, or the highlight while pressed).
    QColor containerColor() const { return m_containerColor; }
    void setSelectColor(const QColor &color) { m_selectColor = color; }
    std::shared_ptr<BBSNews> news() const;

    void updateUI() override;
    void layout();
    void itemWillChanged() override;
    void updateThunbnail(const Notification &notification);
    void updatePhoto(const Notification &notification);
    void setHighlighted(bool highlighted, bool animated = false) override;
    void setItemSelected(bool selected);
    void updateBackground() override;

private:
    void makeViews();
    void setContainerColor(const QColor &color);
    void cancelPictureLoads();
    std::shared_ptr<WebImageOperation> loadPicture(QLabel *view, const QString &url, const char *what);
    static void showPicture(QLabel *view, const QImage &image);

    bool m_night = false;
    QImage m_image;
    QImage m_thumbnail;
    QPointer<QWidget> m_containerView;
    QPointer<QLabel> m_titleLab;
    QPointer<QLabel> m_sourceLabel;
    QPointer<QLabel> m_pubdateLable;
    QPointer<QLabel> m_detailLabel;
    QPointer<QLabel> m_thumbnailView;
    QPointer<QLabel> m_imageView;
    QPointer<QWidget> m_lineView;
    QPointer<QWidget> m_selectedFlagView;
    QColor m_selectColor = QColor(0xA5, 0x4A, 0x00);
    QColor m_containerColor;
    std::shared_ptr<WebImageOperation> m_thumbnailLoad;
    std::shared_ptr<WebImageOperation> m_imageLoad;
};
