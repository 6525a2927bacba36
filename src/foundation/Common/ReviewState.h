#pragma once

#include <functional>

// Whether the running version is under review, for the foundation helpers that mask words while
// it is. The review switch itself belongs to the app shell, which installs it here at start-up;
// until it does, review mode is on, as it is before the maker's server has answered.
namespace ReviewState {

using Provider = std::function<bool()>;
using Resetter = std::function<void()>;

bool isInReview();
// Turns review mode back on and lets the switch ask its server again; nothing before the switch
// is installed (review mode is on then anyway).
void resetConf();
// Installs the switch; an empty provider restores the default (review mode on).
void setProvider(Provider provider);
void setResetter(Resetter resetter);

} // namespace ReviewState
