/*
 * Gathers the registration functions of all fixture areas behind one call that sets up a forum's
 * dynamic routes. Each function is declared here by hand and defined elsewhere, and
 * registerSampleForumRoutes passes the same forum object to them one after another. An area
 * therefore needs three things: its definition, a declaration here and a call below.
 */
#include "SampleForum.h"

// Each fixture area registers its own dynamic routes in its own file; static pages need no route
// (site/<host>/).
void registerSampleForumHttpRoutes(SampleForum &forum);
// These declarations stand in for headers, so each must match its definition exactly, in the
// global namespace and with the same parameter. A mismatch compiles here and shows only when the
// program is linked.
void registerSampleForumRulesRoutes(SampleForum &forum);
void registerSampleForumReviewRoutes(SampleForum &forum);
void registerSampleForumThreadsRoutes(SampleForum &forum);
void registerSampleForumListsRoutes(SampleForum &forum);
void registerSampleForumUserCentreRoutes(SampleForum &forum);
void registerSampleForumFetchRoutes(SampleForum &forum);
void registerSampleForumListPagesRoutes(SampleForum &forum);
void registerSampleForumEncodingRoutes(SampleForum &forum);
void registerSampleForumWeatherRoutes(SampleForum &forum);
void registerSampleForumWeatherCitiesRoutes(SampleForum &forum);
void registerSampleForumGeocodingRoutes(SampleForum &forum);
void registerSampleForumReaderRoutes(SampleForum &forum);
void registerSampleForumReaderLinksRoutes(SampleForum &forum);
void registerSampleForumReaderMenusRoutes(SampleForum &forum);
void registerSampleForumBrowserRoutes(SampleForum &forum);
void registerSampleForumAppServicesRoutes(SampleForum &forum);
void registerSampleForumAdsRoutes(SampleForum &forum);
void registerSampleForumCarouselRoutes(SampleForum &forum);
void registerSampleForumAccountRoutes(SampleForum &forum);
void registerSampleForumAccountPassportRoutes(SampleForum &forum);
void registerSampleForumSocialLoginRoutes(SampleForum &forum);
void registerSampleForumPostingRoutes(SampleForum &forum);
// The order of the declarations has no effect; this one is called first although it stands far
// down the list.
void registerSampleForumListFixturesRoutes(SampleForum &forum);
void registerSampleForumHotFixturesRoutes(SampleForum &forum);
void registerSampleForumGalleryRoutes(SampleForum &forum);
void registerSampleForumSearchRoutes(SampleForum &forum);
void registerSampleForumNewsRoutes(SampleForum &forum);
void registerSampleForumSmiliesRoutes(SampleForum &forum);
void registerSampleForumNewThreadRoutes(SampleForum &forum);
void registerSampleForumMobilePostingRoutes(SampleForum &forum);
void registerSampleForumBoardIndexRoutes(SampleForum &forum);
void registerSampleForumUserPageRoutes(SampleForum &forum);
void registerSampleForumBoundsRoutes(SampleForum &forum);

// Runs every registration in the calling thread, so all of them have finished when it returns.
// Nothing here guards against a second call, which would hand the same routes to the same forum
// again. An area that is declared but not called still compiles and links, yet its routes are not
// added from here.
void registerSampleForumRoutes(SampleForum &forum)
{
    // Explicit calls fix the order in which areas reach the forum; registration through static
    // objects in separate source files would leave that order to the build. Keep the position of a
    // call unless you know how the forum treats two routes for the same address.
    registerSampleForumListFixturesRoutes(forum);
    registerSampleForumHttpRoutes(forum);
    registerSampleForumRulesRoutes(forum);
    registerSampleForumReviewRoutes(forum);
    registerSampleForumThreadsRoutes(forum);
    registerSampleForumListsRoutes(forum);
    registerSampleForumUserCentreRoutes(forum);
    registerSampleForumFetchRoutes(forum);
    registerSampleForumListPagesRoutes(forum);
    registerSampleForumEncodingRoutes(forum);
    registerSampleForumWeatherRoutes(forum);
    registerSampleForumWeatherCitiesRoutes(forum);
    registerSampleForumGeocodingRoutes(forum);
    registerSampleForumReaderRoutes(forum);
    registerSampleForumReaderLinksRoutes(forum);
    registerSampleForumReaderMenusRoutes(forum);
    registerSampleForumBrowserRoutes(forum);
    registerSampleForumAppServicesRoutes(forum);
    registerSampleForumAdsRoutes(forum);
    registerSampleForumCarouselRoutes(forum);
    registerSampleForumAccountRoutes(forum);
    registerSampleForumAccountPassportRoutes(forum);
    registerSampleForumSocialLoginRoutes(forum);
    registerSampleForumPostingRoutes(forum);
    registerSampleForumGalleryRoutes(forum);
    registerSampleForumSearchRoutes(forum);
    registerSampleForumNewsRoutes(forum);
    registerSampleForumSmiliesRoutes(forum);
    registerSampleForumNewThreadRoutes(forum);
    registerSampleForumMobilePostingRoutes(forum);
    registerSampleForumBoardIndexRoutes(forum);
    registerSampleForumUserPageRoutes(forum);
    // Called close to the end, apart from the list fixtures that it is declared next to.
    registerSampleForumHotFixturesRoutes(forum);
    // Comes after all the others, so every other area's routes have already been handed over when
    // it runs.
    registerSampleForumBoundsRoutes(forum);
}
