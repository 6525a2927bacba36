#pragma once

// Told on the main thread when a reachability monitor's answer changes.
class VLNetWorkChangeDelegate {
public:
    virtual ~VLNetWorkChangeDelegate() = default;
    virtual void netWorkChangedVialidWifi(bool viaWifi, bool viaWWAN) = 0;
};
