#pragma once

#include "platform/NibAwakable.h"
#include "platform/ScrollView.h"
#include "platform/ScrollViewDelegate.h"

#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QWidget>

#include <functional>
#include <optional>

class OutsidePressWatcher;
class QAbstractButton;

// The reader's option sheet: six thread actions in a grid of two rows (reply, only the starter or
// all posts, favourite, web page, mail, share) over a sideways strip of reading settings in three
// panels (background colours; font sizes and day or night; screen brightness). Every button
// reports its tag to one block, and a press anywhere else in the window reports 14 once; the
// reader decides what each tag does. Made from the interface file "ThreadToolBar".
class ThreadToolBar : public QWidget, public NibAwakable, public ScrollViewDelegate {
    Q_OBJECT
public:
    using OptionBlock = std::function<void(int)>;

    // The report of a press outside the toolbar.
    static constexpr int kOutsideTag = 14;
    // The width of the third panel of the strip, and the strip's height.
    static constexpr int kLastPanelWidth = 190;
    static constexpr int kStripHeight = 50;

    explicit ThreadToolBar(QWidget *parent = nullptr);
    ~ThreadToolBar() override;

    // A new toolbar from the interface file, or nullptr when the file is missing.
    static ThreadToolBar *loadFromNib();

    OptionBlock optionBlock() const { return m_optionBlock; }
    // Replaces the block; an empty one clears it.
    void setBlock(OptionBlock block) { m_optionBlock = std::move(block); }
    bool favor() const { return m_favor; }
    void setFavor(bool favor) { m_favor = favor; }
    bool owner() const { return m_owner; }
    void setOwner(bool owner) { m_owner = owner; }
    bool fireBlock() const { return m_fireBlock; }
    void setFireBlock(bool fired) { m_fireBlock = fired; }

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &colour);

    ScrollView *fontContainer() const { return m_fontContainer; }
    QLabel *modelIndicator() const { return m_modelIndicator; }
    QPushButton *f1() const { return m_f1; }
    QPushButton *f2() const { return m_f2; }
    QPushButton *f3() const { return m_f3; }
    QPushButton *btnAuthor() const { return m_btnAuthor; }
    QPushButton *btnModel() const { return m_btnModel; }
    QPushButton *btnReply() const { return m_btnReply; }
    QPushButton *btnFavor() const { return m_btnFavor; }
    QPushButton *btnWeb() const { return m_btnWeb; }
    QPushButton *btnMail() const { return m_btnMail; }
    QPushButton *btnWeibo() const { return m_btnWeibo; }
    QWidget *fontIndicator() const { return m_fontIndicator; }
    QSlider *brightnessSlider() const { return m_brightnessSlider; }
    QLabel *scroolIndicator1() const { return m_scroolIndicator1; }
    QLabel *scroolIndicator2() const { return m_scroolIndicator2; }
    QPushButton *btnB1() const { return m_btnB1; }
    QPushButton *btnB2() const { return m_btnB2; }
    QPushButton *btnB3() const { return m_btnB3; }
    QPushButton *btnB4() const { return m_btnB4; }
    QWidget *ctn() const { return m_ctn; }

    void awakeFromNib() override;

    // Sizes the strip for the toolbar's width, shows the panel of the theme and colours, names
    // and marks the background swatches.
    void updateBounds();
    // Places the arrows for the strip's offset and fades the ones that apply in.
    void updateIndicator();
    // Theme colours, titles and pictures of the buttons for the current state.
    void updateButtonColor();
    // Moves the font marker under f1, f2 or f3 (tags 6, 7, 8), animated.
    void updateFont(int tag);
    // Stores the thread's state and places the font marker for the font setting at once.
    void updateStatus(bool favor, bool onlyAuthor);
    // Reports a button's tag; tag 9 also scrolls the strip to the panel of the new theme.
    void optionSelect(QAbstractButton *button);
    // A press elsewhere in the toolbar's window: 14, once.
    void outsideTouched();

    void scrollViewWillBeginDragging(ScrollView *scrollView) override;
    void scrollViewDidEndScrollingAnimation(ScrollView *scrollView) override;
    void scrollViewDidEndDraggingWillDecelerate(ScrollView *scrollView, bool decelerate) override;

    // How long the arrows take to fade in and the font marker to move.
    static constexpr int kIndicatorFadeMs = 1000;
    static constexpr int kFontMoveMs = 200;

public Q_SLOTS:
    // The interface file's wiring: the sending button, the slider.
    void optionSelect();
    void brightnessChanged(int value);

protected:
    // Tab and Shift+Tab go round the panel's buttons while it is up, as in a menu.
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Scrolls the strip to the panel beside the one in view (arrow 1 points right, arrow 2 left).
    void showNeighbourPanel(bool toTheRight);
    void layoutGrid();
    void layoutPanels();
    // Names the background swatches and marks the one in use.
    void updateSwatches();
    // The x the font marker's centre takes for a font button's tag (6 to 8), or nothing.
    std::optional<int> fontMarkerCentre(int tag) const;
    void fadeIn(QLabel *arrow, bool shown);

    OptionBlock m_optionBlock;
    bool m_favor = false;
    bool m_owner = false;
    bool m_fireBlock = false;
    QColor m_backgroundColor = Qt::white;
    QPointer<ScrollView> m_fontContainer;
    QPointer<QLabel> m_modelIndicator;
    QPointer<QPushButton> m_f1;
    QPointer<QPushButton> m_f2;
    QPointer<QPushButton> m_f3;
    QPointer<QPushButton> m_btnAuthor;
    QPointer<QPushButton> m_btnModel;
    QPointer<QPushButton> m_btnReply;
    QPointer<QPushButton> m_btnFavor;
    QPointer<QPushButton> m_btnWeb;
    QPointer<QPushButton> m_btnMail;
    QPointer<QPushButton> m_btnWeibo;
    QPointer<QWidget> m_fontIndicator;
    QPointer<QSlider> m_brightnessSlider;
    QPointer<QLabel> m_scroolIndicator1;
    QPointer<QLabel> m_scroolIndicator2;
    QPointer<QPushButton> m_btnB1;
    QPointer<QPushButton> m_btnB2;
    QPointer<QPushButton> m_btnB3;
    QPointer<QPushButton> m_btnB4;
    QPointer<QWidget> m_ctn;
    OutsidePressWatcher *m_outsideWatcher = nullptr;
};
