/*
 * Passes a mail composer's result to the reader as an int, then disposes of itself.
 */
#include "screens/reader/ReaderMailDelegate.h"

#include "screens/reader/ThreadViewController.h"

ReaderMailDelegate::ReaderMailDelegate(ThreadViewController *reader) : QObject(reader), m_reader(reader) {}

void ReaderMailDelegate::mailComposeControllerDidFinishWithResult(VLMFMailComposeViewController *, Result result,
                                                                  const Error &)
{
    if (m_reader)
        m_reader->mailComposeFinished(int(result));
    // Deferred, because this object's own method is still running.
    deleteLater();
}
