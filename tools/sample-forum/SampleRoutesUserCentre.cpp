#include "SampleForum.h"

// Dynamic routes of the sample forum: user centre, messages, picture upload.
void registerSampleForumUserCentreRoutes(SampleForum &forum)
{
    Q_UNUSED(forum);
}
