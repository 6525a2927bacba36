#pragma once

#include <QList>

#include <memory>

class MWPhoto;
class MWPhotoBrowser;

// The picture records' loads: a load runs on a pool thread and hands its download to the main
// thread, so "no picture request out" is no proof that none was asked for.
namespace PhotoLoads {

// No load of these records is under way (none works in the background nor downloads).
bool noneUnderWay(const QList<std::shared_ptr<MWPhoto>> &photos);

// Waits until every step the browser put off for the next moment has run, no load of its pictures
// is under way and no picture request is out: each picture it asked for is in the forum's log then.
bool settled(MWPhotoBrowser *browser);

} // namespace PhotoLoads
