#pragma once

#include "screens/shell/DownloadViewController.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>

struct Notification;
class QWidget;

// The page-fetch screen for screens with text input. It hears the keyboard notifications (posted
// by whatever stands in for the soft keyboard; a desktop has none of its own), keeps the last
// keyboard frame and animation time, hands each event to a hook on the next turn of the event loop,
// and can keep a bar of the screen's own riding on top of the keyboard.
class VLProgressKeyViewController : public DownloadViewController {
    Q_OBJECT
public:
    // The bar on top of the keyboard is the view of the screen carrying this tag.
    static constexpr int KeyBoardTopViewTag = 7879;
    static constexpr float DefaultAnimationSeconds = 0.75f;

    // The keyboard notifications and the user-info keys they carry: the end frame (a QRect, in
    // screen coordinates) and the animation duration (seconds).
    static const QString KeyboardWillShowNotification;
    static const QString KeyboardWillHideNotification;
    static const QString KeyboardWillChangeFrameNotification;
    static const QString KeyboardDidChangeFrameNotification;
    static const QString KeyboardFrameEndUserInfoKey;
    static const QString KeyboardAnimationDurationUserInfoKey;

    using DownloadViewController::DownloadViewController;
    ~VLProgressKeyViewController() override;

    // ---- hooks, with the base answers
    virtual bool needMonitorKeyBoard() { return false; }
    virtual bool needShowKeyBoardTopView() { return false; }
    // The bar to show; the screen makes it, the base tags it and puts it into the view.
    virtual QWidget *keyBoardTopView() { return nullptr; }
    virtual void willShowKeyboard() {}
    virtual void willHideKeyboard() {}
    virtual void knWillShowFramKeyboard() {}
    virtual void knWillHideFramKeyboard() {}
    virtual void knWillChangeFramKeyboard() {}
    virtual void knDidChangeFramKeyboard() {}
    virtual void didChangeFramKeyboard() {}

    // ---- observing
    void initkeyboardNotification();
    void removekeyboardNotification();
    bool addNot() const { return m_addNot; }

    void keyboardWillShow(const Notification &notification);
    void keyboardWillHide(const Notification &notification);
    void keyboardWillChangeFrame(const Notification &notification);
    void keyboardDidChangeFrame(const Notification &notification);

    // ---- the bar on top of the keyboard
    void addCustomViewToKeyboard();
    void addSubViewKeyBoardTopView(QObject *ignored = nullptr);
    void willChangeFramKeyboard();
    void removekeyBoardTopView();
    // The keyboard's view, and its window through `window`; null when none is found. A keyboard
    // view is a direct child of a top-level window whose object name (or, without one, class name)
    // begins with "UIKeyboard"; a host view named "UIPeripheralHostView…" stands for its first child.
    QWidget *getKeyboard(QWidget **window);

    QRect mKeyboardBounds() const { return m_keyboardBounds; }
    void setMKeyboardBounds(const QRect &bounds) { m_keyboardBounds = bounds; }
    float mKeyBoardAnimationTimer() const { return m_animationSeconds; }

    // Tags on views (the platform's views have no tag of their own).
    static void setViewTag(QWidget *view, int tag);
    static int viewTag(const QWidget *view);
    // The first view with the tag in `root` and below (root itself included), or null.
    static QWidget *viewWithTag(QWidget *root, int tag);

protected:
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

private:
    void readKeyboardNotification(const Notification &notification);
    // Moves the bar to sit just above the keyboard, animated under `animationName`.
    void placeKeyBoardTopView(QWidget *bar, const QString &animationName);
    void animateBar(QWidget *bar, const QRect &to, const QString &animationName);

    QRect m_keyboardBounds;
    float m_animationSeconds = 0.0f;
    bool m_addNot = false;
    // Bars taken off the view: kept until the screen goes, unless someone adopted them.
    QList<QPointer<QWidget>> m_removedBars;
};
