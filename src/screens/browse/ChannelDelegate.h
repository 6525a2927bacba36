#pragma once

class ChannelView;

// Hears the taps on a tab strip; both are optional.
class ChannelDelegate {
public:
    virtual ~ChannelDelegate() = default;
    virtual void willSelectChannel(ChannelView *channelView, int index)
    {
        (void)channelView;
        (void)index;
    }
    virtual void didSelecteChannel(ChannelView *channelView, int index)
    {
        (void)channelView;
        (void)index;
    }
};
