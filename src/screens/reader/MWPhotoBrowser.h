#pragma once

#include "platform/ActionSheetDelegate.h"
#include "screens/reader/MWPhotoDelegate.h"
#include "platform/ScrollView.h"
#include "platform/ScrollViewDelegate.h"
#include "platform/ViewController.h"

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QTextEdit>

#include <memory>

class MWPhoto;

class QTimer;

class ZoomingScrollView;

// The full-screen picture browser: one picture per page of a sideways-paging strip on black,
// opened at a given picture. Only the current picture and its two neighbours are held; pages are
// recycled. Paging is a drag, the horizontal wheel or the arrow keys; zoom is Ctrl+wheel or a
// double click. A click (or a drag of the strip) hides the bar and the status bar, which also
// hide by themselves 5 s after they were last shown. The share button's sheet saves the picture
// into Pictures, mails it or hands it to the app's share sheet.
class MWPhotoBrowser : public ViewController, public MWPhotoDelegate, public ScrollViewDelegate,
                       public ActionSheetDelegate {
    Q_OBJECT
public:
    static constexpr int PagePadding = 10;
    static constexpr int BarHeight = 44;
    static constexpr int CaptionHeight = 80;
    // The black under the bar and the caption: white text and icons over it read at 6:1 or more
    // whatever the picture beneath, a white one included, and the picture still shows through.
    static constexpr int BackingAlpha = 160;
    static constexpr int HideControlsMs = 5000;
    static constexpr int ControlsAnimationMs = 350;
    static constexpr int LayoutDelayMs = 100;
    // A horizontal wheel run ends when the wheel has rested this long.
    static constexpr int WheelRunRestMs = 250;
    static inline const QString ToggleControlsKey = QStringLiteral("toggleControls");

    explicit MWPhotoBrowser(const QList<std::shared_ptr<MWPhoto>> &photos, QObject *parent = nullptr);
    ~MWPhotoBrowser() override;

    QList<std::shared_ptr<MWPhoto>> photos() const { return m_photos; }
    int countOfPhotos() const { return int(m_photos.size()); }
    int currentPageIndex() const { return m_currentPageIndex; }
    // Counts only before the view has loaded; an index past the end opens the first picture.
    void setInitialPageIndex(int index);
    bool needTitle() const { return m_needTitle; }
    void setNeedTitle(bool needTitle) { m_needTitle = needTitle; }

    // The picture of a record when it is here; otherwise its background load starts (reporting
    // to the browser) and the answer is null.
    QImage imageAtIndex(int index);

    // ---- pages
    void tilePages();
    bool isDisplayingPageForIndex(int index) const;
    ZoomingScrollView *pageDisplayedAtIndex(int index) const;
    void didStartViewingPageAtIndex(int index);
    QSet<ZoomingScrollView *> visiblePages() const { return m_visiblePages; }
    QSet<ZoomingScrollView *> recycledPages() const { return m_recycledPages; }
    void jumpToPageAtIndex(int index);
    void gotoPreviousPage();
    void gotoNextPage();
    void updateNavigation();
    void performLayout();

    // ---- geometry
    QRect frameForPagingScrollView() const;
    QRect frameForPageAtIndex(int index) const;
    QSize contentSizeForPagingScrollView() const;
    QPoint contentOffsetForPageAtIndex(int index) const;
    QRect frameForToolbar() const;

    // ---- chrome
    void setControlsHidden(bool hidden);
    void cancelControlHiding();
    void hideControlsAfterDelay();
    void hideControls() { setControlsHidden(true); }
    void toggleControls();
    void showTitle();
    void setStatusBarHidden(bool hidden, bool animated = false);
    bool prefersStatusBarHidden() const override { return m_isHideStatusBar; }
    StatusBar::Style preferredStatusBarStyle() const override { return StatusBar::Style::LightContent; }
    QTimer *controlVisibilityTimer() const { return m_controlVisibilityTimer; }
    QWidget *toolbar() const { return m_toolbar; }
    QLabel *navTitle() const { return m_navTitle; }
    QWidget *titleView() const { return m_titleView; }
    QTextEdit *titleLable() const { return m_titleLable; }
    QAbstractButton *btnShare() const { return m_btnShare; }
    ScrollView *pagingScrollView() const { return m_pagingScrollView; }

    // ---- actions
    void back();
    void sharePhoto();
    void shareSDKPhoto();
    void didReceiveMemoryWarning();
    void clearAllRefObject();

    void photoDidFinishLoading(MWPhoto *photo) override;
    void photoDidFailToLoad(MWPhoto *photo) override;
    void scrollViewDidScroll(ScrollView *scrollView) override;
    void scrollViewWillBeginDragging(ScrollView *scrollView) override;
    void scrollViewDidEndDecelerating(ScrollView *scrollView) override;
    void actionSheetClickedButtonAtIndex(ActionSheet *sheet, int buttonIndex) override;

    static QString failureCaption() { return QStringLiteral("该贴图没有可下载的图片."); }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupPage();
    void configurePage(ZoomingScrollView *page, int index);
    ZoomingScrollView *dequeueRecycledPage();
    int indexOfPhoto(const MWPhoto *photo) const;
    void animateChrome(QWidget *widget, bool hidden);

    QList<std::shared_ptr<MWPhoto>> m_photos;
    QPointer<ScrollView> m_pagingScrollView;
    QPointer<QWidget> m_titleView;
    QPointer<QTextEdit> m_titleLable;
    QSet<ZoomingScrollView *> m_visiblePages;
    QSet<ZoomingScrollView *> m_recycledPages;
    int m_currentPageIndex = 0;
    int m_pageIndexBeforeRotation = 0;
    QPointer<QWidget> m_toolbar;
    QTimer *m_controlVisibilityTimer = nullptr;
    bool m_performingLayout = false;
    bool m_rotating = false;
    bool m_oldShowStatus = false;
    bool m_needTitle = false;
    QPointer<QLabel> m_navTitle;
    bool m_isHideStatusBar = false;
    QPointer<QAbstractButton> m_btnShare;
    // A horizontal wheel run turns one page: the run's distance so far, and whether it has turned.
    QTimer *m_wheelRunTimer = nullptr;
    int m_wheelRun = 0;
    bool m_wheelTurned = false;
};
