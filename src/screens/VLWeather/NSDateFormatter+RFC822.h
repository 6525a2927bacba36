#pragma once

#include "foundation/EXLib/UIKit-EX/IcuDateFormatter.h"

// The one RFC 822 formatter of the weather code ("EEE, dd MMM yyyy HH:mm:ss z", locale en_US),
// made on first use and kept for the process. Main thread only.
namespace NSDateFormatter_RFC822 {

const IcuDateFormatter &rfc822Formatter();

} // namespace NSDateFormatter_RFC822
