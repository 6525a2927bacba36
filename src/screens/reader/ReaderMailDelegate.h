#pragma once

#include "screens/shell/VLMFMailComposeViewController.h"

#include <QObject>
#include <QPointer>

class ThreadViewController;

// Hears the reader's mail composer and hands the result to the reader (the reader itself is no
// mail delegate: one small object per mail keeps the reader's own interface as it is).
class ReaderMailDelegate : public QObject, public VLMFMailComposeDelegate {
    Q_OBJECT
public:
    explicit ReaderMailDelegate(ThreadViewController *reader);
    void mailComposeControllerDidFinishWithResult(VLMFMailComposeViewController *controller, Result result,
                                                  const Error &error) override;

private:
    QPointer<ThreadViewController> m_reader;
};
