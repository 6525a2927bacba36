#pragma once

#include "screens/shell/BaseModalViewController.h"
#include "screens/reader/MWPhotoDelegate.h"
#include "foundation/Common/SegmentView.h"
#include "screens/contracts/UserAccountScreen.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <memory>

class BBSAuthor;
class MWPhoto;

// One forum user's page: avatar, name, a blacklist button, and panes below. The own account
// (author_login) has three panes behind a segment bar: threads and replies, messages, account
// tools. Somebody else's page has the thread pane only, without the bar. The panes are made on
// first use and kept, so each keeps its rows and channel. The navigation bar hides while the page
// shows; the header's back button leaves. Its view is the interface file
// "UserAccountViewController".
class UserAccountViewController : public BaseModalViewController, public UserAccountScreen, public MWPhotoDelegate {
    Q_OBJECT
public:
    explicit UserAccountViewController(QObject *parent = nullptr);
    ~UserAccountViewController() override;

    std::shared_ptr<BBSAuthor> author() const { return m_author; }
    void setAuthor(std::shared_ptr<BBSAuthor> author) override { m_author = std::move(author); }

    SegmentView *segView() const { return m_segView; }
    QWidget *container() const { return m_container; }
    QWidget *topHolder() const { return m_topHolder; }
    QLabel *taLabel() const { return m_taLabel; }
    QLabel *imageView() const { return m_imageView; }
    QLabel *titleLable() const { return m_titleLable; }
    QPushButton *filterLabel() const { return m_filterLabel; }
    QToolButton *closeButton() const { return m_closeButton; }
    QPushButton *b1() const { return m_b1; }
    QPushButton *b2() const { return m_b2; }
    QPushButton *b3() const { return m_b3; }
    int selectIndex() const { return m_selectIndex; }
    ViewController *currentViewController() const { return m_currentViewController; }
    ViewController *threadViewController() const { return m_threadViewController; }
    ViewController *msgViewController() const { return m_msgViewController; }
    ViewController *toolViewController() const { return m_toolViewController; }
    std::shared_ptr<MWPhoto> facePhoto() const { return m_facePhoto; }

    void thread() { showViewController(0); }
    void message() { showViewController(1); }
    void action() { showViewController(2); }
    void showViewController(int index);
    void focus(int index);
    void filterAction();
    void upFilterTitle();
    void close();
    void updateBackground();

    void photoDidFinishLoading(MWPhoto *photo) override;
    void photoDidFailToLoad(MWPhoto *photo) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // The page takes the night's colours while it shows (the reader beside it can switch them).
    void addObservers() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    QList<ViewController *> childViewControllersForAppearance() const override;

private:
    bool isOwnAccount() const;
    void layoutPage();
    ViewController *makePane(int index);

    std::shared_ptr<BBSAuthor> m_author;
    QPointer<SegmentView> m_segView;
    QPointer<QWidget> m_container;
    QPointer<QWidget> m_topHolder;
    QPointer<QLabel> m_taLabel;
    QPointer<QLabel> m_imageView;
    QPointer<QLabel> m_titleLable;
    QPointer<QPushButton> m_filterLabel;
    QPointer<QToolButton> m_closeButton;
    QPointer<QPushButton> m_b1;
    QPointer<QPushButton> m_b2;
    QPointer<QPushButton> m_b3;
    int m_selectIndex = 0;
    QPointer<ViewController> m_currentViewController;
    QPointer<ViewController> m_threadViewController;
    QPointer<ViewController> m_msgViewController;
    QPointer<ViewController> m_toolViewController;
    std::shared_ptr<MWPhoto> m_facePhoto;
};
