#include "SampleForum.h"

// Dynamic routes of the sample forum: forum thread lists, board index, search.
void registerSampleForumListsRoutes(SampleForum &forum)
{
    Q_UNUSED(forum);
}
