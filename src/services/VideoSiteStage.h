#pragma once

#include "services/BBSVideoSiteAsker.h"
#include "forum/parsers/BBSVideoSiteStage.h"

#include <QElapsedTimer>

#include <memory>

// The video-site stage of one page read: asks what the parser's video pass lists, on the video
// sites' own thread (BBSVideoSiteAsker), so the page reads on while the sites answer. Each fetch
// has its time-out and all of them together the page's budget, counted from the first question;
// what was asked (a failure too) is remembered for the run in BBSVideoAnswers.
class VideoSiteStage : public BBSVideoSiteStage {
public:
    // How long one fetch may take, and all of them for one page together.
    static constexpr int DefaultFetchTimeoutMs = 3000;
    static constexpr int DefaultFetchBudgetMs = 8000;

    explicit VideoSiteStage(int timeoutMs = DefaultFetchTimeoutMs, int budgetMs = DefaultFetchBudgetMs);
    ~VideoSiteStage() override = default;

    int timeoutMs() const { return m_timeoutMs; }
    int budgetMs() const { return m_budgetMs; }

    bool asksSites() const override { return m_budgetMs > 0; }
    void ask(const QList<QStringList> &lanes) override;
    void wait() override;
    bool answersOut() const override;
    QString askNow(const QString &url) override;

private:
    void startClock();

    int m_timeoutMs;
    int m_budgetMs;
    QElapsedTimer m_clock;   // the page's budget, from the first question on
    std::shared_ptr<BBSVideoSiteAsker::Asking> m_asking;   // lanes out, not waited for yet
};
