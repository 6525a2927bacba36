#pragma once

#include "platform/ActivityIndicatorView.h"
#include "platform/DelegateRef.h"
#include "foundation/Common/PopoverShadow.h"
#include "foundation/Common/PopoverTransformEffect.h"
#include "platform/TapGestureRecognizer.h"
#include "foundation/Common/PopoverViewDelegate.h"

#include <QAbstractAnimation>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QWidget>

// A light, self-drawn popover: a rounded box with an arrow pointing at a spot, laid over the
// whole window, holding a text, tappable strings, picture-and-text rows or the caller's views,
// optionally under a bold title. A chosen row goes to the delegate; a tap outside the box closes
// the popover. While shown, the window holds it; the caller keeps a QPointer if it wants to close
// it later and forgets it in popoverViewDidDismiss().
class PopoverView : public QWidget {
    Q_OBJECT
public:
    explicit PopoverView(const QRect &frame = QRect(), QWidget *parent = nullptr);
    ~PopoverView() override;

    // Each makes a popover, shows it at `point` (in `view`'s coordinates) and answers it.
    static PopoverView *showPopoverAtPoint(const QPoint &point, QWidget *view, const QString &text, PopoverViewDelegate *delegate);
    static PopoverView *showPopoverAtPointInViewWithTitleWithTextDelegate(const QPoint &point, QWidget *view, const QString &title,
                                                                          const QString &text, PopoverViewDelegate *delegate);
    static PopoverView *showPopoverAtPointInViewWithViewArrayDelegate(const QPoint &point, QWidget *view, const QList<QWidget *> &views,
                                                                      PopoverViewDelegate *delegate);
    static PopoverView *showPopoverAtPointInViewWithTitleWithViewArrayDelegate(const QPoint &point, QWidget *view, const QString &title,
                                                                               const QList<QWidget *> &views, PopoverViewDelegate *delegate);
    static PopoverView *showPopoverAtPointInViewWithStringArrayDelegate(const QPoint &point, QWidget *view, const QStringList &strings,
                                                                        PopoverViewDelegate *delegate);
    static PopoverView *showPopoverAtPointInViewWithTitleWithStringArrayDelegate(const QPoint &point, QWidget *view, const QString &title,
                                                                                 const QStringList &strings, PopoverViewDelegate *delegate);
    static PopoverView *showPopoverAtPointInViewWithStringArrayWithImageArrayDelegate(const QPoint &point, QWidget *view,
                                                                                      const QStringList &strings,
                                                                                      const QList<QImage> &images,
                                                                                      PopoverViewDelegate *delegate);
    static PopoverView *showPopoverAtPointInViewWithTitleWithStringArrayWithImageArrayDelegate(
        const QPoint &point, QWidget *view, const QString &title, const QStringList &strings, const QList<QImage> &images,
        PopoverViewDelegate *delegate);
    static PopoverView *showPopoverAtPointInViewWithTitleWithContentViewDelegate(const QPoint &point, QWidget *view, const QString &title,
                                                                                 QWidget *contentView, PopoverViewDelegate *delegate);
    static PopoverView *showPopoverAtPointInViewWithContentViewDelegate(const QPoint &point, QWidget *view, QWidget *contentView,
                                                                        PopoverViewDelegate *delegate);
    static PopoverView *showPopoverAtPointInViewWithContentViewWithContentMaxSizeDelegate(const QPoint &point, QWidget *view,
                                                                                          QWidget *contentView, const QSize &maxSize,
                                                                                          PopoverViewDelegate *delegate);

    void showAtPoint(const QPoint &point, QWidget *view, const QString &text);
    void showAtPointInViewWithTitleWithText(const QPoint &point, QWidget *view, const QString &title, const QString &text);
    void showAtPointInViewWithStringArray(const QPoint &point, QWidget *view, const QStringList &strings);
    void showAtPointInViewWithTitleWithStringArray(const QPoint &point, QWidget *view, const QString &title, const QStringList &strings);
    void showAtPointInViewWithStringArrayWithImageArray(const QPoint &point, QWidget *view, const QStringList &strings,
                                                        const QList<QImage> &images);
    void showAtPointInViewWithTitleWithStringArrayWithImageArray(const QPoint &point, QWidget *view, const QString &title,
                                                                 const QStringList &strings, const QList<QImage> &images);
    // The views become the rows, stacked in a container of the popover's, each centred in the
    // widest one's width; a view whose size policy expands across (and not down) is stretched to
    // that width instead.
    void showAtPointInViewWithViewArray(const QPoint &point, QWidget *view, const QList<QWidget *> &views);
    void showAtPointInViewWithTitleWithViewArray(const QPoint &point, QWidget *view, const QString &title, const QList<QWidget *> &views);
    void showAtPointInViewWithTitleWithContentView(const QPoint &point, QWidget *view, const QString &title, QWidget *contentView);
    void showAtPointInViewWithContentViewWithContentMaxSize(const QPoint &point, QWidget *view, QWidget *contentView, const QSize &maxSize);
    // The popover takes the content view as its child and shows it as it is.
    void showAtPointInViewWithContentView(const QPoint &point, QWidget *view, QWidget *contentView);

    // Places the box for a new tip (after the window changed size, say) and fades in again.
    void layoutAtPoint(const QPoint &point, QWidget *view);
    void animateRotationToNewPoint(const QPoint &point, QWidget *view, double duration);

    void dismiss();
    void dismiss(bool animated);
    void dismissComplete();

    // The usable size of the screen the app runs in (the key window, less the status bar).
    QSize screenSize() const;

    // Content states: the rows give way to a spinner, a picture, a success or an error mark.
    void showActivityIndicatorWithMessage(const QString &message);
    void hideActivityIndicatorWithMessage(const QString &message);
    void showImage(const QImage &image, const QString &message);
    void showSuccess();
    void showError();

    QList<QWidget *> subviewsArray() const;
    void setSubviewsArray(const QList<QWidget *> &views);
    QWidget *contentView() const { return m_contentView; }
    void setContentView(QWidget *view) { m_contentView = view; }
    QWidget *titleView() const { return m_titleView; }
    void setTitleView(QWidget *view) { m_titleView = view; }
    PopoverViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(PopoverViewDelegate *delegate) { m_delegate = delegate; }
    qint64 selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(qint64 index);
    QColor mSelectedTitleColor() const { return m_selectedTitleColor; }
    void setMSelectedTitleColor(const QColor &color);
    void updateSelecteColor();

    // Where the box and the tip ended up, in the popover's (the window's) coordinates.
    QRectF boxFrame() const { return m_boxFrame; }
    QPointF arrowPoint() const { return m_arrowPoint; }
    bool above() const { return m_above; }
    QList<QRectF> dividerRects() const { return m_dividerRects; }
    bool showDividerRects() const { return m_showDividerRects; }
    ActivityIndicatorView *activityIndicator() const { return m_activityIndicator; }
    // The picture view of the picture, success and error states, or null. The spinner and the
    // picture stand over the content view (on the popover, not clipped by the content's bounds).
    QLabel *stateImageView() const { return m_stateImageView; }

    double mArrowHeight() const { return m_arrowHeight; }
    void setMArrowHeight(double value) { m_arrowHeight = value; }
    double mArrowCurvature() const { return m_arrowCurvature; }
    void setMArrowCurvature(double value) { m_arrowCurvature = value; }
    double mArrowHorizontalPadding() const { return m_arrowHorizontalPadding; }
    void setMArrowHorizontalPadding(double value) { m_arrowHorizontalPadding = value; }
    double mBoxPadding() const { return m_boxPadding; }
    void setMBoxPadding(double value) { m_boxPadding = value; }
    double mBoxRadius() const { return m_boxRadius; }
    void setMBoxRadius(double value) { m_boxRadius = value; }
    double mCPOffset() const { return m_cpOffset; }
    void setMCPOffset(double value) { m_cpOffset = value; }
    double mShadowAlpha() const { return m_shadowAlpha; }
    void setMShadowAlpha(double value) { m_shadowAlpha = value; }
    double mShadowBlur() const { return m_shadowBlur; }
    void setMShadowBlur(double value) { m_shadowBlur = value; }
    double mTopMargin() const { return m_topMargin; }
    void setMTopMargin(double value) { m_topMargin = value; }
    double mHorizontalMargin() const { return m_horizontalMargin; }
    void setMHorizontalMargin(double value) { m_horizontalMargin = value; }
    double mImageTopPadding() const { return m_imageTopPadding; }
    void setMImageTopPadding(double value) { m_imageTopPadding = value; }
    double mImageBottomPadding() const { return m_imageBottomPadding; }
    void setMImageBottomPadding(double value) { m_imageBottomPadding = value; }
    bool mShowDividersBetweenViews() const { return m_showDividersBetweenViews; }
    void setMShowDividersBetweenViews(bool value) { m_showDividersBetweenViews = value; }
    bool mDrawTitleGradient() const { return m_drawTitleGradient; }
    void setMDrawTitleGradient(bool value) { m_drawTitleGradient = value; }
    QColor mDividerColor() const { return m_dividerColor; }
    void setMDividerColor(const QColor &color) { m_dividerColor = color; }
    QColor mGradientTopColor() const { return m_gradientTopColor; }
    void setMGradientTopColor(const QColor &color) { m_gradientTopColor = color; }
    QColor mGradientBottomColor() const { return m_gradientBottomColor; }
    void setMGradientBottomColor(const QColor &color) { m_gradientBottomColor = color; }
    QColor mGradientTitleTopColor() const { return m_gradientTitleTopColor; }
    void setMGradientTitleTopColor(const QColor &color) { m_gradientTitleTopColor = color; }
    QColor mGradientTitleBottomColor() const { return m_gradientTitleBottomColor; }
    void setMGradientTitleBottomColor(const QColor &color) { m_gradientTitleBottomColor = color; }

    // The fixed look of the content.
    static QFont bodyFont();
    static QFont titleFont();
    static QColor textColor();
    static QColor highlightedTitleColor();

    // Row building, open for screens that make their rows the same way.
    QList<QWidget *> makeTempViewsWithStrings(const QStringList &strings, const QList<QImage> &images);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QLabel *makeTextLabel(const QString &text) const;
    QList<QWidget *> makeStringButtons(const QStringList &strings);
    QWidget *stackViews(const QList<QWidget *> &views, const QString &title);
    QWidget *findTopView(QWidget *view) const;
    void setupLayout(const QPoint &point, QWidget *view);
    void attachTapRecognizer();
    void tapped(const QPoint &location);
    void didTapButton(QWidget *button);
    void hideRows(int durationMs);
    void showStatePicture(const QImage &image, const QRect &frame, int durationMs);
    QPointF contentMiddle() const;
    void setTitleMessage(const QString &message);
    void placeOverContent(QWidget *view, const QRect &contentFrame);
    PopoverTransformEffect *transformEffect();
    void runAnimation(QAbstractAnimation *animation);

    QRectF m_boxFrame;
    QPointF m_arrowPoint;
    bool m_above = false;
    DelegateRef<PopoverViewDelegate> m_delegate;
    QPointer<QWidget> m_topView;
    QList<QPointer<QWidget>> m_subviews;
    QList<QRectF> m_dividerRects;
    QPointer<QWidget> m_contentView;
    QPointer<QWidget> m_titleView;
    QPointer<ActivityIndicatorView> m_activityIndicator;
    QPointer<QLabel> m_stateImageView;
    bool m_showDividerRects = false;

    double m_arrowHeight = 12;
    double m_arrowCurvature = 6;
    double m_arrowHorizontalPadding = 5;
    double m_boxPadding = 10;
    double m_boxRadius = 4;
    double m_cpOffset = 1.8;
    double m_shadowAlpha = 0.4;
    double m_shadowBlur = 3;
    double m_topMargin = 50;
    double m_horizontalMargin = 8;
    double m_imageTopPadding = 3;
    double m_imageBottomPadding = 3;
    bool m_showDividersBetweenViews = false;
    bool m_drawTitleGradient = true;
    QColor m_dividerColor = QColor::fromRgbF(0.329f, 0.341f, 0.353f, 0.15f);
    QColor m_gradientTopColor = QColor::fromRgbF(1, 1, 1, 0.95f);
    QColor m_gradientBottomColor = QColor::fromRgbF(0.98f, 0.98f, 0.98f, 0.95f);
    QColor m_gradientTitleTopColor = QColor::fromRgbF(1, 1, 1, 0.95f);
    QColor m_gradientTitleBottomColor = QColor::fromRgbF(0.93f, 0.93f, 0.93f, 0.95f);

    qint64 m_selectedIndex = 0;
    QColor m_selectedTitleColor;

    QPointer<TapGestureRecognizer> m_tapRecognizer;
    QPointer<PopoverTransformEffect> m_effect;
    QPointer<QAbstractAnimation> m_animation;
    bool m_dismissing = false;
    bool m_dismissed = false;
    PopoverShadow m_shadow;
};
