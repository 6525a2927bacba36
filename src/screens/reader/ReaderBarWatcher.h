#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>

class QWidget;

// Hears the pointer and the keys of the reader's window for the reader's bottom bar, while the
// reader's view is shown. A desktop pointer stays where it was left, unlike a finger: the bar must
// know whether the pointer rests on it, and show itself when the pointer comes to the page's foot
// or a key is pressed in the reader.
//
// Only what happens inside the reader's view counts: a sheet, a popover or another column lying
// over it or beside it takes its own pointer and keys.
class ReaderBarWatcher : public QObject {
    Q_OBJECT
public:
    // `moved` gets the point (in the view) of each pointer move over the reader with no button
    // held; `keyPressed` runs for each key pressed in the reader. Owned by `view`.
    ReaderBarWatcher(QWidget *view, std::function<void(QPoint)> moved, std::function<void()> keyPressed);
    ~ReaderBarWatcher() override;

    // Whether the pointer was last seen over the reader, inside the rectangle of `widget` as it
    // lies now (it may have slid under a pointer at rest).
    bool pointerRestsOn(const QWidget *widget) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setWatching(bool watching);
    bool insideView(const QWidget *widget) const;

    QWidget *m_view;
    std::function<void(QPoint)> m_moved;
    std::function<void()> m_keyPressed;
    bool m_watching = false;
    // Where the pointer was last seen (global), and whether that was over the reader.
    QPoint m_lastGlobal;
    bool m_overReader = false;
};
