#include "PhotoLoads.h"

#include "AppNetwork.h"
#include "PendingSteps.h"
#include "screens/reader/MWPhoto.h"
#include "screens/reader/MWPhotoBrowser.h"

#include <QPointer>
#include <QTest>

#include <algorithm>

namespace PhotoLoads {

bool noneUnderWay(const QList<std::shared_ptr<MWPhoto>> &photos)
{
    return std::none_of(photos.cbegin(), photos.cend(),
                        [](const std::shared_ptr<MWPhoto> &photo) { return photo->workingInBackground() || photo->synDownloading(); });
}

bool settled(MWPhotoBrowser *browser)
{
    const QList<std::shared_ptr<MWPhoto>> photos = browser->photos();
    // The browser's own steps come within a moment; the reader it may lie over rests its bar for
    // seconds, again and again while the browser is up.
    return PendingSteps::settleWithin(browser, 2000) && QTest::qWaitFor([&photos] { return noneUnderWay(photos); }, 20000)
           && QTest::qWaitFor([] { return AppNetwork::runningRequestsTo(QStringLiteral("photo.molan.test")) == 0; }, 10000);
}

} // namespace PhotoLoads
