// A client that speaks the protocol frame by frame, for tests that play a broken, hostile or heavy peer:
// it writes whatever frames the test builds and reads the server's frames one at a time. Replies are
// decoded with the ordinary endpoint tables, so the objects they carry become proxies with their ids.
#pragma once

#include "platform/com/Error.h"
#include "platform/rpc/Endpoint.h"
#include "platform/rpc/Protocol.h"
#include "platform/rpc/Proxy.h"
#include "platform/rpc/Socket.h"
#include "platform/rpc/Wire.h"

#include <chrono>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace rpc::testing {

class RawClient : public Endpoint {
public:
    // Connects to the server socket at `path`; check connected().
    explicit RawClient(const std::string& path)
    {
        std::string why;
        connected_ = connectTo(path, fd_, why) == ConnectResult::Connected;
    }

    bool connected() const { return connected_; }
    int descriptor() const { return fd_.get(); }

    // Writes all of `bytes`, waiting for room as long as it takes.
    bool send(const std::string& bytes)
    {
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::send(fd_.get(), bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n > 0) {
                done += size_t(n);
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                pollfd p{fd_.get(), POLLOUT, 0};
                ::poll(&p, 1, 100);
                continue;
            }
            return false;
        }
        return true;
    }

    // The next frame from the server within `wait`; false when none came or the server hung up.
    bool read(std::string& payload, std::chrono::milliseconds wait = std::chrono::seconds(5))
    {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        for (;;) {
            std::string_view p;
            if (in_.next(p)) {
                payload.assign(p);
                return true;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd pf{fd_.get(), POLLIN, 0};
            if (left.count() <= 0 || ::poll(&pf, 1, int(left.count())) <= 0)
                return false;
            ssize_t n = ::read(fd_.get(), in_.space(65536), 65536);
            if (n <= 0 && !(n < 0 && errno == EAGAIN))
                return false;
            if (n > 0)
                in_.commit(size_t(n));
        }
    }

    // Whether the server closed the connection within `wait` (frames it sent first are skipped).
    bool hungUp(std::chrono::milliseconds wait = std::chrono::seconds(5))
    {
        std::string ignored;
        const auto deadline = std::chrono::steady_clock::now() + wait;
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd pf{fd_.get(), POLLIN, 0};
            if (::poll(&pf, 1, 50) <= 0)
                continue;
            ssize_t n = ::read(fd_.get(), in_.space(65536), 65536);
            if (n == 0 || (n < 0 && errno != EAGAIN))
                return true;
            if (n > 0)
                in_.commit(size_t(n));
        }
        return false;
    }

    // A request frame: kind, call id, op; the caller appends the rest and finishes it.
    Writer request(uint8_t op)
    {
        Writer w;
        w.u8(proto::Request);
        w.u64(nextCall_++);
        w.u8(op);
        return w;
    }
    Writer invoke(uint64_t object, int32_t dispid, uint8_t kind, const com::Args& args)
    {
        Writer w = request(proto::Invoke);
        w.u64(object);
        w.i32(dispid);
        w.u8(kind);
        writeArgs(w, args);
        return w;
    }

    // Sends `w` and waits for its reply; the result, or com::Error for a failed call. Requests that arrive
    // meanwhile are left unanswered.
    com::Variant call(Writer& w)
    {
        if (!send(w.finish()))
            throw std::runtime_error("the server hung up");
        std::string payload;
        while (read(payload)) {
            Reader r(payload);
            if (r.u8() != proto::Reply)
                continue;
            r.u64();
            if (r.u8() == proto::Ok)
                return readVariant(r);
            int32_t number = r.i32();
            std::u16string description = r.string();
            throw com::Error(number, description, r.string());
        }
        throw std::runtime_error("no reply");
    }

    // The id under which the server knows an object it handed out.
    static uint64_t idOf(const com::Variant& v) { return dynamic_cast<Proxy&>(*v.obj()).remoteId(); }

    com::Variant invokeRemote(Proxy&, int32_t, uint8_t, com::Args&) override
    {
        throw std::logic_error("a raw client calls by frames");
    }

protected:
    void sendNotice(std::string& frame) override { send(frame); }

private:
    UniqueFd fd_;
    bool connected_ = false;
    FrameBuffer in_;
    uint64_t nextCall_ = 1;
};

} // namespace rpc::testing
