#pragma once

#include "platform/ScrollView.h"

#include <QColor>
#include <QPixmap>
#include <QPointer>

class ChannelView;
#include <QLabel>

// The horizontally scrolling frame around a ChannelView: a soft vertical gradient behind the tabs
// (when its own background is clear), an optional bottom line (single, or a two-tone 3D line) and
// optional pictures at an edge that tell more tabs lie beyond it. The owner sets the content size
// to (totalWidth, height) so that a strip wider than the frame scrolls: by a drag, by the wheel
// (up and down move it sideways), and to a clicked tab, which comes into view whole.
class ChannelScrollView : public ScrollView {
    Q_OBJECT
public:
    explicit ChannelScrollView(QWidget *parent = nullptr);
    ChannelScrollView(const QRect &frame, QWidget *parent);
    ~ChannelScrollView() override;

    ChannelView *channelView() const { return m_channelView; }
    bool showIndicator() const { return m_showIndicator; }
    void setShowIndicator(bool show) { m_showIndicator = show; }
    bool showGradient() const { return m_showGradient; }
    void setShowGradient(bool show);
    bool showBottomLine() const { return m_showBottomLine; }
    // Redraws.
    void setShowBottomLine(bool show);
    bool bottomSingleLine() const { return m_bottomSingleLine; }
    void setBottomSingleLine(bool single);
    // An invalid colour is clear: the gradient shows.
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);
    QPixmap leftIndicator() const { return m_leftIndicator; }
    void setLeftIndicator(const QPixmap &picture) { m_leftIndicator = picture; }
    QPixmap rightIndicator() const { return m_rightIndicator; }
    void setRightIndicator(const QPixmap &picture) { m_rightIndicator = picture; }
    QLabel *overFlowLeft() const { return m_overFlowLeft; }
    QLabel *overFlowRight() const { return m_overFlowRight; }

    // Lays the strip out again and redraws it.
    void update();
    // Also lays the strip out again.
    void setNeedsDisplay();
    // Places the overflow pictures for the current offset.
    void updateOverflow();
    // The line colour of the theme.
    static QColor lineColor();
    // Scrolls the tab at `index` into view with a part of its neighbours, which tells that more
    // tabs lie beyond an edge.
    void scrollTabIntoView(int index, bool animated);

protected:
    // Called once the strip exists; nothing here.
    virtual void configChannelView() {}
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // A strip that scrolls only sideways turns the wheel's turn into a sideways scroll.
    void wheelEvent(QWheelEvent *event) override;

private:
    void initChannelView();
    void fitChannelView();

    ChannelView *m_channelView = nullptr;
    bool m_showIndicator = true;
    bool m_showGradient = true;
    bool m_showBottomLine = false;
    bool m_bottomSingleLine = false;
    QColor m_backgroundColor;
    QPixmap m_leftIndicator;
    QPixmap m_rightIndicator;
    QPointer<QLabel> m_overFlowLeft;
    QPointer<QLabel> m_overFlowRight;
};
