#include "SampleForum.h"

// Dynamic routes of the sample forum: HTTP layer tests (queues, time-outs, downloads).
void registerSampleForumHttpRoutes(SampleForum &forum)
{
    Q_UNUSED(forum);
}
