#pragma once

class SmiliesManager;

// Hears the smiley manager: every icon of the catalogue is present; and, between, that one more
// icon has arrived (so a shown page can be laid out again).
class SmilesManagerDelegate {
public:
    virtual ~SmilesManagerDelegate() = default;
    virtual void smilesDownloadFinish(SmiliesManager *manager) { (void)manager; }
    virtual void smilesIconArrived(SmiliesManager *manager) { (void)manager; }
};
