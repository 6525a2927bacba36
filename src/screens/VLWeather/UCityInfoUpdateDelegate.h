#pragma once

#include "platform/Error.h"

#include <memory>

class UCityInfo;

// Told when a city's live or forecast request starts and when its answer has been applied (the
// error is null on success, unless the store passed one along).
class UCityInfoUpdateDelegate {
public:
    virtual ~UCityInfoUpdateDelegate() = default;
    virtual void CityInfoUpdateSKStart(UCityInfo *city, const Error &error) = 0;
    virtual void CityInfoUpdateYuBaoStart(UCityInfo *city, const Error &error) = 0;
    virtual void CityInfoUpdateSKFinish(UCityInfo *city, const Error &error) = 0;
    virtual void CityInfoUpdateYuBaoFinish(UCityInfo *city, const Error &error) = 0;
};
