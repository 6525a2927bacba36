/*
 * Holds the registered application context in one global pointer and passes thread openings on to
 * it when both exist.
 */
#include "screens/shell/AppContext.h"

namespace {
AppContext *g_current = nullptr;
} // namespace

AppContext *AppContext::current()
{
    return g_current;
}

void AppContext::setCurrent(AppContext *context)
{
    g_current = context;
}

bool AppContext::presentThread(const std::shared_ptr<BBSItem> &item)
{
    if (!g_current || !item)
        return false;
    g_current->willPresendThreadWithItem(item);
    return true;
}
