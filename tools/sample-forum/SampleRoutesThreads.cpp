#include "SampleForum.h"

// Dynamic routes of the sample forum: forum thread pages.
void registerSampleForumThreadsRoutes(SampleForum &forum)
{
    Q_UNUSED(forum);
}
