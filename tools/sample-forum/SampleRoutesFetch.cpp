#include "SampleForum.h"

// Dynamic routes of the sample forum: page-fetch base.
void registerSampleForumFetchRoutes(SampleForum &forum)
{
    Q_UNUSED(forum);
}
