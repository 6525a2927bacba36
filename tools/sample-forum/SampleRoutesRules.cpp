#include "SampleForum.h"

// Dynamic routes of the sample forum: maker's server: extraction-rule file.
void registerSampleForumRulesRoutes(SampleForum &forum)
{
    Q_UNUSED(forum);
}
