/*
 * Keeps one DescriptorPump per channel of this thread, keyed by the channel's address, and each
 * pump runs that channel's dispatchIncoming from the Qt event loop. The watcher set here adds and
 * drops pumps as channels open and close.
 */
#include "platform/qt/ChannelPumps.h"

#include "platform/qt/DescriptorPump.h"
#include "platform/rpc/Channel.h"

namespace qtp {

ChannelPumps::ChannelPumps()
{
    rpc::Channel::setWatcher([this](rpc::Channel& channel, bool opened) {
        if (opened)
            watch(channel);
        else
            forget(channel);
    });
    for (const com::Ref<rpc::Channel>& channel : rpc::Channel::ofThisThread())
        watch(*channel);
}

ChannelPumps::~ChannelPumps()
{
    rpc::Channel::setWatcher(nullptr);
}

void ChannelPumps::watch(rpc::Channel& channel)
{
    rpc::Channel* key = &channel;
    // Assignment replaces any pump already held for the same address.
    pumps_[key] = std::make_unique<DescriptorPump>(channel.descriptor(), [key] {
        // A lost connection tells the watcher, which lets its pump go.
        key->dispatchIncoming();
    });
}

void ChannelPumps::forget(rpc::Channel& channel)
{
    pumps_.erase(&channel);
}

} // namespace qtp
