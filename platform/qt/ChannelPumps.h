// Serves a program's connections to server programs (the spy server) from the Qt event loop, so that
// the calls and events that come in while the user works are answered between user events. Every
// connection this thread opens while the pumps exist is watched, and so is every one already open.
#pragma once

#include <map>
#include <memory>

namespace rpc {
class Channel;
}

namespace qtp {

class DescriptorPump;

class ChannelPumps {
public:
    ChannelPumps();
    ~ChannelPumps();
    ChannelPumps(const ChannelPumps&) = delete;
    ChannelPumps& operator=(const ChannelPumps&) = delete;

    // The connections served now.
    size_t count() const { return pumps_.size(); }

private:
    void watch(rpc::Channel& channel);
    void forget(rpc::Channel& channel);

    // A connection tells the watcher when it ends, before it goes: the pointers never dangle.
    std::map<rpc::Channel*, std::unique_ptr<DescriptorPump>> pumps_;
};

} // namespace qtp
