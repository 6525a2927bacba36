#include "SampleForum.h"

// Each fixture area registers its own dynamic routes; static pages need no route (site/<host>/).
// Add one declaration and one call per area file.
void registerSampleForumRoutes(SampleForum &forum)
{
    Q_UNUSED(forum);
}
