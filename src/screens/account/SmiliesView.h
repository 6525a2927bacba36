#pragma once

#include "platform/ActivityIndicatorView.h"
#include "platform/DelegateRef.h"
#include "foundation/Common/NLPageControl.h"
#include "platform/ScrollView.h"
#include "platform/NibAwakable.h"
#include "platform/ScrollViewDelegate.h"
#include "screens/account/SmilesManagerDelegate.h"
#include "screens/account/SmiliesViewInputDelegate.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <memory>

class QAbstractButton;
class SmiliesManager;
class SmilesPanel;

// The paged smiley picker of the composers. Pages scroll sideways with the wheel, a drag or the
// arrow keys and always come to rest on a whole page; only the pages in sight have a panel, the
// others wait for reuse. A tap on a smiley hands its text to the delegate. Made from the interface
// file "SmiliesView".
class SmiliesView : public QWidget,
                    public NibAwakable,
                    public SmilesManagerDelegate,
                    public ScrollViewDelegate {
    Q_OBJECT
public:
    explicit SmiliesView(QWidget *parent = nullptr);
    ~SmiliesView() override;

    static SmiliesView *loadFromNib();

    ScrollView *scollView() const { return m_scollView; }
    NLPageControl *pageController() const { return m_pageController; }
    ActivityIndicatorView *activeView() const { return m_activeView; }
    SmiliesManager *smilesManager() const { return m_smilesManager.get(); }
    QSet<SmilesPanel *> visiblePages() const { return m_visiblePages; }
    QSet<SmilesPanel *> recycledPages() const { return m_recycledPages; }
    int currentPageIndex() const { return m_currentPageIndex; }
    bool isAnimation() const { return m_isAnimation; }
    void setGifAnimation(bool animation) { m_isAnimation = animation; }
    SmiliesViewInputDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(SmiliesViewInputDelegate *delegate) { m_delegate = delegate; }

    // The picker's own manager; made by initUI unless set before (a subclass of the manager may
    // read another catalogue).
    void setSmilesManager(std::unique_ptr<SmiliesManager> manager);

    void initUI();
    void configureSmilesPage();
    void tilePages();
    void configurePage(SmilesPanel *page, int index);
    SmilesPanel *dequeueRecycledPage();
    bool isDisplayingPageForIndex(int index) const;
    SmilesPanel *pageDisplayedAtIndex(int index) const;
    QRect frameForPageAtIndex(int index) const;
    QRect frameForPagingScrollView() const { return rect(); }
    QSize contentSizeForPagingScrollView() const;
    QPoint contentOffsetForPageAtIndex(int index) const;
    void didStartViewingPageAtIndex(int) {}
    void didSmileTap(QAbstractButton *button);
    int pageCount() const;

    // Goes to a whole page (clamped), moving there smoothly when `animated`.
    void scrollToPage(int index, bool animated);

    void awakeFromNib() override;
    void smilesDownloadFinish(SmiliesManager *manager) override;
    void smilesIconArrived(SmiliesManager *manager) override;
    void scrollViewDidScroll(ScrollView *scrollView) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // An upright wheel, which the sideways scroll view passes on, turns a page per notch.
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutSubviews();
    void relayoutVisiblePages();

    QPointer<ScrollView> m_scollView;
    QPointer<NLPageControl> m_pageController;
    QPointer<ActivityIndicatorView> m_activeView;
    std::unique_ptr<SmiliesManager> m_smilesManager;
    QSet<SmilesPanel *> m_visiblePages;
    QSet<SmilesPanel *> m_recycledPages;
    int m_currentPageIndex = 0;
    bool m_performingLayout = false;
    bool m_rotating = false;
    bool m_isAnimation = false;
    bool m_configured = false;
    int m_wheelRest = 0;  // wheel turn not yet worth a page
    DelegateRef<SmiliesViewInputDelegate> m_delegate;
};
