// The rpc frame decoder: bytes as they come off a socket, cut into frames, and each frame's message read
// as a peer reads it (kind, call, operation, values, arguments, object references and member tables).
#include "fuzz/RpcPeer.h"

#include "platform/com/Error.h"
#include "platform/rpc/Protocol.h"
#include "platform/rpc/Wire.h"

#include <cstring>
#include <exception>

namespace {

using Peer = fuzz::UnreachablePeer;

void readMessage(Peer& peer, std::string_view payload)
{
    rpc::Reader r(payload);
    std::vector<com::Variant> values;
    std::vector<bool> byRef;
    switch (r.u8()) {
    case rpc::proto::Request:
        r.u64();
        switch (r.u8()) {
        case rpc::proto::Create:
            r.string();
            break;
        case rpc::proto::Invoke:
            r.u64();
            r.i32();
            r.u8();
            peer.readArgs(r, values, byRef);
            break;
        case rpc::proto::Subscribe:
            r.u64();
            r.u32();
            break;
        case rpc::proto::Event:
            r.u32();
            r.i32();
            peer.readArgs(r, values, byRef);
            break;
        default:
            break;
        }
        break;
    case rpc::proto::Reply:
        r.u64();
        if (r.u8() == rpc::proto::Ok) {
            peer.readVariant(r);
            for (uint8_t n = r.u8(); n > 0; --n) {
                r.u8();
                peer.readVariant(r);
            }
        } else {
            r.i32();
            r.string();
            r.string();
        }
        break;
    case rpc::proto::Notice:
        if (r.u8() == rpc::proto::Release) {
            r.u64();
            r.u64();
        } else {
            r.u32();
        }
        break;
    default:
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    com::Ref<Peer> peer = com::make<Peer>();
    rpc::FrameBuffer buffer;
    // The bytes arrive in reads of uneven sizes, as from a socket.
    size_t at = 0;
    size_t piece = 1;
    try {
        while (at < size) {
            const size_t n = std::min(piece, size - at);
            std::memcpy(buffer.space(n), data + at, n);
            buffer.commit(n);
            at += n;
            piece = piece * 3 + 1;
            std::string_view payload;
            while (buffer.next(payload)) {
                try {
                    readMessage(*peer, payload);
                } catch (const rpc::ProtocolError&) {
                    // A malformed message: the connection would close; the next frames are read anyway.
                } catch (const com::Error&) {
                }
            }
        }
    } catch (const rpc::ProtocolError&) {
        // A frame over the size cap.
    }
    return 0;
}
