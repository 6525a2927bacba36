#include "services/CaptchaPresenter.h"

#include <atomic>

namespace {
// Set once at start on the main thread; read by logins on their own threads.
std::atomic<CaptchaPresenter *> g_presenter = nullptr;
} // namespace

CaptchaPresenter *CaptchaPresenter::shared()
{
    return g_presenter;
}

void CaptchaPresenter::setShared(CaptchaPresenter *presenter)
{
    g_presenter = presenter;
}
