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
