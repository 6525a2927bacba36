/*
 * Turns a dialog's callbacks into a recorded button index and the end of the asker's event loop.
 * An alert does both on the click; a sheet records on the click and ends the wait when it is
 * dismissed or cancelled.
 */
#include "screens/shell/ModalAlertDelegate.h"

#include <QEventLoop>
#include <QWidget>

ModalAlertDelegate::ModalAlertDelegate(QEventLoop *currentLoop, QObject *parent)
    : QObject(parent), m_currentLoop(currentLoop)
{
}

void ModalAlertDelegate::stop()
{
    // exit() has no effect on a loop started later, so askers test this flag before calling
    // exec().
    m_finished = true;
    if (m_currentLoop)
        m_currentLoop->exit();
}

void ModalAlertDelegate::alertViewClickedButtonAtIndex(AlertView *, int buttonIndex)
{
    m_index = buttonIndex;
    stop();
}

void ModalAlertDelegate::alertViewCancel(AlertView *)
{
    stop();
}

void ModalAlertDelegate::actionSheetClickedButtonAtIndex(ActionSheet *, int buttonIndex)
{
    m_index = buttonIndex;
}

void ModalAlertDelegate::actionSheetDidDismissWithButtonIndex(ActionSheet *, int)
{
    stop();
}

void ModalAlertDelegate::actionSheetCancel(ActionSheet *)
{
    stop();
}

QStringList ModalAlertDelegate::inspectView(QWidget *view, const QString &level)
{
    QStringList labels;
    if (!view)
        return labels;
    const auto children = view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (qsizetype i = 0; i < children.size(); ++i) {
        // With level "0", two children, the first having one child, give "0/0", "0/0/0", "0/1".
        const QString label = QStringLiteral("%1/%2").arg(level).arg(i);
        labels << label;
        labels << inspectView(children.at(i), label);
    }
    return labels;
}
