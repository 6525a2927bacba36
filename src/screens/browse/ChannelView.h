#pragma once

#include "platform/DelegateRef.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QRectF>
#include <QVariant>
#include <QVariantList>
#include <QVector>
#include <QWidget>

#include "screens/browse/ChannelDelegate.h"

// A row of tabs drawn by hand: titles (or small pictures with captions) laid out centred with a
// gap between them, the selected one marked by an underline, a filled background or a rounded
// pill. A click within a tab's touch area (its title widened on both sides) selects it and tells
// the delegate. An entry is a text, or a map with "title", "image" and "image_s".
class ChannelView : public QWidget {
    Q_OBJECT
public:
    explicit ChannelView(QWidget *parent = nullptr);
    ~ChannelView() override;

    QVariantList items() const { return m_items; }
    // Stores the entries and lays them out.
    void setItems(const QVariantList &items);
    void setItems(const QStringList &titles);
    // Lays the entries out again and redraws.
    void refreshRect();

    QString getItemString(int index) const;
    QString getItemImage(int index) const;
    QString getItemSelectImage(int index) const;

    int selectedItem() const { return m_selectedItem; }
    // Does not redraw by itself.
    void setSelectedItem(int index) { m_selectedItem = index; }
    QFont font() const { return m_font; }
    void setFont(const QFont &font) { m_font = font; }
    qreal gapWidth() const { return m_gapWidth; }
    void setGapWidth(qreal width) { m_gapWidth = width; }
    qreal paddingLeft() const { return m_paddingLeft; }
    void setPaddingLeft(qreal value) { m_paddingLeft = value; }
    qreal paddingRight() const { return m_paddingRight; }
    void setPaddingRight(qreal value) { m_paddingRight = value; }
    qreal paddingTop() const { return m_paddingTop; }
    void setPaddingTop(qreal value) { m_paddingTop = value; }
    qreal paddingBottom() const { return m_paddingBottom; }
    void setPaddingBottom(qreal value) { m_paddingBottom = value; }
    qreal fixedWidth() const { return m_fixedWidth; }
    void setFixedWidth(qreal value) { m_fixedWidth = value; }
    qreal selectedPaddingLeft() const { return m_selectedPaddingLeft; }
    void setSelectedPaddingLeft(qreal value) { m_selectedPaddingLeft = value; }
    qreal selectedPaddingRight() const { return m_selectedPaddingRight; }
    void setSelectedPaddingRight(qreal value) { m_selectedPaddingRight = value; }
    qreal selectedPaddingTop() const { return m_selectedPaddingTop; }
    void setSelectedPaddingTop(qreal value) { m_selectedPaddingTop = value; }
    qreal selectedPaddingBottom() const { return m_selectedPaddingBottom; }
    void setSelectedPaddingBottom(qreal value) { m_selectedPaddingBottom = value; }
    QColor titleNormalColor() const { return m_titleNormalColor; }
    void setTitleNormalColor(const QColor &color) { m_titleNormalColor = color; }
    QColor titleSelectedColor() const { return m_titleSelectedColor; }
    void setTitleSelectedColor(const QColor &color) { m_titleSelectedColor = color; }
    QColor backgroundNormalColor() const { return m_backgroundNormalColor; }
    void setBackgroundNormalColor(const QColor &color) { m_backgroundNormalColor = color; }
    QColor backgroundSelectedColor() const { return m_backgroundSelectedColor; }
    void setBackgroundSelectedColor(const QColor &color) { m_backgroundSelectedColor = color; }
    // An invalid colour: no underline.
    QColor selectUnderLineColor() const { return m_selectUnderLineColor; }
    void setSelectUnderLineColor(const QColor &color) { m_selectUnderLineColor = color; }
    QWidget *underLine() const { return m_underLine; }
    bool thumbnailStyle() const { return m_thumbnailStyle; }
    void setThumbnailStyle(bool value) { m_thumbnailStyle = value; }
    double thumbnailWeight() const { return m_thumbnailWeight; }
    void setThumbnailWeight(double value) { m_thumbnailWeight = value; }
    ChannelDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(ChannelDelegate *delegate) { m_delegate = delegate; }

    qreal totalWidth() const { return m_totalWidth; }
    // Each entry's title rectangle; an entry without a title has an empty one.
    QVector<QRectF> rectArray() const { return m_rectArray; }
    qreal xOffset() const { return m_xOffset; }
    // Where a tab can be clicked.
    QRectF touchRect(int index) const;
    // The tab a click at the point chooses (not the selected one), or -1.
    int tabAtPoint(const QPointF &point) const;
    // As a click ending at the point: selects that tab and tells the delegate.
    void selectTabAtPoint(const QPointF &point);

Q_SIGNALS:
    // A click chose the tab at `index` (before the delegate hears of it).
    void tabSelected(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QRectF underLineRect(int index) const;
    QSizeF titleSize(const QString &title) const;

    QVariantList m_items;
    int m_selectedItem = 0;
    QFont m_font;
    qreal m_gapWidth = 30;
    qreal m_paddingLeft = 10;
    qreal m_paddingRight = 10;
    qreal m_paddingTop = 0;
    qreal m_paddingBottom = 0;
    qreal m_fixedWidth = 0;
    qreal m_selectedPaddingLeft = 10;
    qreal m_selectedPaddingRight = 10;
    qreal m_selectedPaddingTop = 0;
    qreal m_selectedPaddingBottom = 0;
    QColor m_titleNormalColor = QColor(50, 79, 133);
    QColor m_titleSelectedColor = Qt::white;
    QColor m_backgroundNormalColor;
    QColor m_backgroundSelectedColor;
    QColor m_selectUnderLineColor;
    QPointer<QWidget> m_underLine;
    bool m_thumbnailStyle = false;
    double m_thumbnailWeight = 0.6;
    DelegateRef<ChannelDelegate> m_delegate;
    qreal m_totalWidth = 0;
    QVector<QRectF> m_rectArray;
    qreal m_xOffset = 0;
    bool m_touchBegin = false;
    QPoint m_pressAt;
};
