#pragma once

#include <QString>

#include <memory>

class BBSItem;
class BBSTopic;

// What screens ask of the running application: open a thread in the reader pane, which thread is
// open there, whether the network is up, a status-line tip, analytics of a shown screen and the
// new-thread entry. The application's delegate registers itself; a screen shown without one
// (on its own, in a test) finds nobody to ask and does without.
class AppContext {
public:
    virtual ~AppContext() = default;

    static AppContext *current();
    // Not owned; whoever registers clears it before going away.
    static void setCurrent(AppContext *context);
    // Opens the thread through the current application; false when there is none or no thread.
    static bool presentThread(const std::shared_ptr<BBSItem> &item);

    // Opens the thread in the reader pane.
    virtual void willPresendThreadWithItem(std::shared_ptr<BBSItem> item) = 0;
    // The thread now open in the reader; set by the reader, read by list cells.
    virtual std::shared_ptr<BBSItem> bbsObject() const = 0;
    virtual void setBbsObject(std::shared_ptr<BBSItem> item) = 0;
    virtual bool isHaveNetWork() = 0;
    virtual void popAppMessageStatusBar(const QString &text) = 0;
    virtual void trackCategory(const QString &category) = 0;
    // Starts a new thread on the board (or first lets the reader choose one).
    virtual void postNewThread(std::shared_ptr<BBSTopic> topic) = 0;
};
