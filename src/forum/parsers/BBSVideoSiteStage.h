#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The stage of a page read that asks the video sites: the video pass of the parser lists what
// the page's bodies need, lane by lane (one site's addresses, in the order the bodies need
// them), and reads the answers from BBSVideoAnswers once they are in. The stage owns the asking
// (network, time-outs, the page's budget); the parser never waits on the network itself.
// One stage serves one page read: its budget counts from its first question.
class BBSVideoSiteStage {
public:
    virtual ~BBSVideoSiteStage() = default;

    // Whether any site is asked at all (a budget of nothing asks none).
    virtual bool asksSites() const = 0;
    // Starts asking the lanes side by side, each lane one address after another, and returns at
    // once; every answer (a failure as a null text) lands in BBSVideoAnswers. The lanes asked
    // before are waited for first: one batch is out at a time.
    virtual void ask(const QList<QStringList> &lanes) = 0;
    // Returns once everything asked is answered, or its limits have run out.
    virtual void wait() = 0;
    // Whether something asked is still unanswered (never waits).
    virtual bool answersOut() const = 0;
    // One address asked at once and waited for: its answer, or null on failure, time-out or a
    // spent budget; remembered in BBSVideoAnswers like the others.
    virtual QString askNow(const QString &url) = 0;
};
