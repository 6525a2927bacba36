#pragma once

#include "platform/ActionSheetDelegate.h"
#include "platform/AlertViewDelegate.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class QEventLoop;
class QWidget;

// Waits for the answer of one modal question: it records the pressed button and stops the event
// loop its asker is running. -1 until a button is recorded.
class ModalAlertDelegate : public QObject, public AlertViewDelegate, public ActionSheetDelegate {
    Q_OBJECT
public:
    explicit ModalAlertDelegate(QEventLoop *currentLoop, QObject *parent = nullptr);

    qint64 index() const { return m_index; }
    // Whether the dialog has answered or gone (the asker need not wait any more).
    bool isFinished() const { return m_finished; }

    void alertViewClickedButtonAtIndex(AlertView *alert, int buttonIndex) override;
    // An alert that went away without a press stops the wait too (the answer stays -1).
    void alertViewCancel(AlertView *alert) override;
    void actionSheetClickedButtonAtIndex(ActionSheet *sheet, int buttonIndex) override;
    void actionSheetDidDismissWithButtonIndex(ActionSheet *sheet, int buttonIndex) override;
    void actionSheetCancel(ActionSheet *sheet) override;

    // Labels every subview of `view`, depth first, "<parent label>/<position>"; changes nothing.
    static QStringList inspectView(QWidget *view, const QString &level);

private:
    void stop();

    QPointer<QEventLoop> m_currentLoop;
    qint64 m_index = -1;
    bool m_finished = false;
};
