// One side of a connection: the local objects it has handed to the peer (kept alive until the peer lets
// them go), the proxies it holds for the peer's objects (one per remote object), and the encoding of
// variants that moves values and references between the two.
#pragma once

#include "platform/com/Dispatch.h"
#include "platform/com/Object.h"
#include "platform/com/Variant.h"
#include "platform/rpc/Wire.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace rpc {

class Proxy;

class Endpoint : public com::Object {
public:
    ~Endpoint() override;

    bool isOpen() const { return open_; }

    // Values. Encoding checks the caps first and raises com::Error without touching any table, so a value
    // that cannot be sent leaves the connection as it was.
    static void checkSendable(const com::Variant& v, int depth = 0);
    void writeVariant(Writer& w, const com::Variant& v);
    com::Variant readVariant(Reader& r, int depth = 0);

    // The memory a peer may make this side hold, in bytes (the tables it described and the values of the
    // frame being decoded); 0, the default, sets no bound. Decoding past it raises OverBudget.
    void setByteBudget(size_t bytes) { byteBudget_ = bytes; }
    // A new frame is about to be decoded: the values of the last one no longer count.
    void beginFrame() { frameBytes_ = 0; }
    size_t heldBytes() const { return tableBytes_ + frameBytes_; }
    // What one member of a described table counts for.
    static size_t memberCost(size_t nameLength);

    // Call arguments: by-reference arguments are marked and sent with their current value.
    static void checkSendable(const com::Args& args);
    void writeArgs(Writer& w, const com::Args& args);
    // Reads arguments into `values` (by-reference ones too, their flag in `byRef`).
    void readArgs(Reader& r, std::vector<com::Variant>& values, std::vector<bool>& byRef);

    // The local object that the peer names `id`; ProtocolError when the peer never received it.
    com::Ref<com::Object> exported(uint64_t id) const;
    // The peer let go of `count` references to `id`.
    void release(uint64_t id, uint64_t count);
    size_t exportCount() const { return exports_.size(); }

    // A proxy of this endpoint died: the peer is told so that it may let the object go.
    void proxyGone(uint64_t id);
    // Calls a member of the peer's object behind `proxy`.
    virtual com::Variant invokeRemote(Proxy& proxy, int32_t dispid, uint8_t kind, com::Args& args) = 0;

protected:
    // Sends a one-way notice (a release or an unsubscription) to the peer.
    virtual void sendNotice(std::string& frame) = 0;
    // Whether proxies may talk to the peer from the current thread.
    virtual bool onOwnerThread() const { return true; }
    // The connection ended: local objects are let go and proxies become dead.
    void closeTables();
    bool open_ = true;

private:
    void writeObject(Writer& w, const com::Ref<com::Object>& object);
    com::Ref<com::Object> readObject(Reader& r);
    void describe(Writer& w, const com::MemberTable* table);
    void charge(size_t& counter, size_t bytes);
    std::shared_ptr<const com::MemberTable> readTable(Reader& r);

    struct Export {
        com::Ref<com::Object> object;
        uint64_t sent = 0;  // references handed out and not yet let go
    };
    struct Import {
        Proxy* proxy = nullptr;
        uint64_t received = 0;
    };
    std::unordered_map<uint64_t, Export> exports_;
    std::unordered_map<const com::Object*, uint64_t> exportIds_;
    uint64_t nextExport_ = 1;
    std::unordered_map<uint64_t, Import> imports_;
    std::unordered_map<const com::MemberTable*, uint32_t> describedTables_;
    std::unordered_map<uint32_t, std::shared_ptr<const com::MemberTable>> peerTables_;
    size_t byteBudget_ = 0;
    size_t tableBytes_ = 0;
    size_t frameBytes_ = 0;
};

} // namespace rpc
