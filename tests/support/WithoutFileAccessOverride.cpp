/*
 * Drops two capability bits from the calling thread's effective set and puts the saved set back on
 * destruction, so both must run on the same thread.
 */
#include "WithoutFileAccessOverride.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Capabilities 1 and 2 give the mask 6; both lie below 32, hence in data[0].
constexpr unsigned kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

bool capabilities(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
}

bool setCapabilities(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capset, &header, data) == 0;
}

} // namespace

WithoutFileAccessOverride::WithoutFileAccessOverride()
{
    __user_cap_data_struct data[2] = {};
    if (!capabilities(data))
        return;
    m_effective[0] = data[0].effective;
    m_effective[1] = data[1].effective;
    // Neither bit is in force: modes bind already, and m_dropped stays false so the destructor
    // changes nothing.
    if (!(data[0].effective & kOverrides)) {
        m_modesBind = true;
        return;
    }
    data[0].effective &= ~kOverrides;
    m_dropped = setCapabilities(data);
    m_modesBind = m_dropped;
}

WithoutFileAccessOverride::~WithoutFileAccessOverride()
{
    if (!m_dropped)
        return;
    __user_cap_data_struct data[2] = {};
    if (!capabilities(data))
        return;
    data[0].effective = m_effective[0];
    data[1].effective = m_effective[1];
    setCapabilities(data);
}
