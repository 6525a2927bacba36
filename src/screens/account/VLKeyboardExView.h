#pragma once

#include "platform/DelegateRef.h"
#include "platform/NibAwakable.h"
#include "screens/account/VLKeyboardExViewActionDelegate.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QAbstractButton;
class QImage;

// The composers' bar of input buttons (keyboard, smilies, pictures). On a phone it sits on the
// soft keyboard; a desktop has none, so the bar docks at the bottom edge of its composer. It paints
// its own gradient and its two hairlines. Made from the interface file "VLKeyboardExView".
class VLKeyboardExView : public QWidget, public NibAwakable {
    Q_OBJECT
public:
    static constexpr int ItemSize = 30;
    static constexpr int ItemStep = 55;
    static constexpr int ItemInset = 14;

    explicit VLKeyboardExView(QWidget *parent = nullptr);
    ~VLKeyboardExView() override;

    static VLKeyboardExView *loadFromNib();

    QList<QAbstractButton *> mItemList() const;
    VLKeyboardExViewActionDelegate *ActionDelegate() const { return m_actionDelegate.get(); }
    void setActionDelegate(VLKeyboardExViewActionDelegate *delegate) { m_actionDelegate = delegate; }

    // Puts these buttons on the bar in place of the present ones.
    void addCustomItem(const QList<QAbstractButton *> &items);
    void clearAllItem();
    // A plain button with the picture, in the square of item `index` counted from the left
    // (`forwordRight` true) or from the right.
    QAbstractButton *buttomItemNormalImage(const QImage &image, int index, bool forwordRight);
    QRect getItemRectIndex(int index, bool forwardRight) const;
    void itemAction(QAbstractButton *button);

    // The ready-made buttons, counted from the right.
    QAbstractButton *KeyBoardItem();
    QAbstractButton *SmileItem();
    QAbstractButton *CameraItem();

    // Lays the bar along the bottom edge of `composer`, across its whole width, and keeps it there
    // as the composer changes size.
    void dockAtBottomOf(QWidget *composer);

    void awakeFromNib() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeInComposer();

    QList<QPointer<QAbstractButton>> m_mItemList;
    DelegateRef<VLKeyboardExViewActionDelegate> m_actionDelegate;
    QPointer<QWidget> m_composer;
    QSize m_laidOutSize;  // the size the buttons were last placed for
};
