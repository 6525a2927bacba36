#pragma once

// Hears a banner's change of pictures (the desktop banner changes without an animation, but the
// steps are still told).
class AdMediationAnimationDelegate {
public:
    virtual ~AdMediationAnimationDelegate() = default;
    virtual void animationDidBegin() {}
    virtual void animationDidFinish() {}
};
