#include "SampleForum.h"

// Dynamic routes of the sample forum: maker's server: review switch configuration.
void registerSampleForumReviewRoutes(SampleForum &forum)
{
    Q_UNUSED(forum);
}
