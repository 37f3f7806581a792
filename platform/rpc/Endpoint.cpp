/*
 * Encodes and decodes values for a connection and keeps the object tables that both ends need.
 * Local objects that are sent out are exported under a number with a send count (exports_,
 * exportIds_), and each member table is described once per connection. Incoming objects become
 * Proxy instances in imports_, and their member calls go back through invokeRemote. sizeOf and
 * checkSendable bound a value before it is written, while readVariant and readTable charge what
 * they allocate against the connection's byte budget. Release notices lower export counts,
 * proxyGone sends such a notice with the received count, and closeTables drops everything at once.
 */
#include "platform/rpc/Endpoint.h"

#include "platform/com/Error.h"
#include "platform/rpc/Errors.h"
#include "platform/rpc/Limits.h"
#include "platform/rpc/Protocol.h"
#include "platform/rpc/Proxy.h"

namespace rpc {

namespace {

// Wire tags: the variant types themselves, except the array, whose type does not fit a byte.
constexpr uint8_t kArrayTag = 0x20;

// NoObject decodes as null. SendersObject carries an id and a member table. ReceiversObject
// carries only the id of an object the receiver itself exported.
enum ObjectForm : uint8_t { NoObject = 0, SendersObject = 1, ReceiversObject = 2 };

// What the encoded arguments of one frame may take, leaving room for member-table descriptions.
constexpr size_t kArgumentBudget = limits::kMaxFrame - (1u << 20);

[[noreturn]] void tooLarge(const char16_t* what)
{
    com::raise(err::TooLarge, std::u16string(u"The value is too large to be sent: ") + what);
}

// Estimates encoded size: a string takes 5 bytes plus 2 per UTF-16 unit ("abc" gives 11), an
// object 14, any other scalar 9, and an array 5 plus its elements.
size_t sizeOf(const com::Variant& value, int depth)
{
    const com::Variant& v = value.deref();
    if (depth > limits::kMaxNesting)
        tooLarge(u"arrays nested too deeply");
    switch (v.type()) {
    case com::VarType::String:
        if (v.str().size() > limits::kMaxStringUnits)
            tooLarge(u"a string");
        return 5 + 2 * v.str().size();
    case com::VarType::Array: {
        const com::Array& a = v.array();
        if (a.size() > limits::kMaxArrayLength)
            tooLarge(u"an array");
        size_t n = 5;
        for (const com::Variant& e : a) {
            n += sizeOf(e, depth + 1);
            // The budget is checked inside the loop, so an oversized array fails as soon as it
            // crosses the budget instead of after summing every element.
            if (n > kArgumentBudget)
                tooLarge(u"a frame");
        }
        return n;
    }
    case com::VarType::Object:
        return 14;
    default:
        return 9;
    }
}

} // namespace

Endpoint::~Endpoint() { closeTables(); }

size_t Endpoint::memberCost(size_t nameLength)
{
    // The member, its name, and its places in the table's indexes.
    return sizeof(com::Member) + nameLength + 64;
}

// The counter grows even when the check then throws. The test compares the sum of both counters,
// and a budget of 0 means no limit.
void Endpoint::charge(size_t& counter, size_t bytes)
{
    counter += bytes;
    if (byteBudget_ != 0 && tableBytes_ + frameBytes_ > byteBudget_)
        throw OverBudget("the connection's memory budget is spent");
}

void Endpoint::checkSendable(const com::Variant& v, int depth)
{
    if (sizeOf(v, depth) > kArgumentBudget)
        tooLarge(u"a frame");
}

// Sizes add up across all arguments, because they travel in one frame.
void Endpoint::checkSendable(const com::Args& args)
{
    if (args.size() > limits::kMaxArguments)
        tooLarge(u"too many arguments");
    size_t total = 0;
    for (const com::Variant& a : args) {
        total += sizeOf(a, 0);
        if (total > kArgumentBudget)
            tooLarge(u"a frame");
    }
}

void Endpoint::writeVariant(Writer& w, const com::Variant& value)
{
    const com::Variant& v = value.deref();
    switch (v.type()) {
    case com::VarType::Empty:
    case com::VarType::Null:
        w.u8(uint8_t(v.type()));
        return;
    case com::VarType::Bool:
    case com::VarType::UI1:
        w.u8(uint8_t(v.type()));
        // Bool and UI1 travel as one byte, the low byte of toI4().
        w.u8(uint8_t(v.toI4() & 0xFF));
        return;
    case com::VarType::I2:
    case com::VarType::I4:
        w.u8(uint8_t(v.type()));
        // I2 is written as 32 bits; readVariant rejects any value outside the 16-bit range.
        w.i32(v.toI4());
        return;
    case com::VarType::Error:
        w.u8(uint8_t(v.type()));
        w.i32(v.errorCode());
        return;
    case com::VarType::R8:
        w.u8(uint8_t(v.type()));
        w.f64(v.toR8());
        return;
    case com::VarType::Date:
        w.u8(uint8_t(v.type()));
        w.f64(v.dateValue());
        return;
    case com::VarType::String:
        w.u8(uint8_t(v.type()));
        w.string(v.str());
        return;
    case com::VarType::Object:
        w.u8(uint8_t(v.type()));
        writeObject(w, v.obj());
        return;
    case com::VarType::Array:
        w.u8(kArrayTag);
        w.u32(uint32_t(v.array().size()));
        for (const com::Variant& e : v.array())
            writeVariant(w, e);
        return;
    case com::VarType::ByRef:
        break;  // deref() never gives one
    }
    // Any type not returned above is written as Empty.
    w.u8(uint8_t(com::VarType::Empty));
}

com::Variant Endpoint::readVariant(Reader& r, int depth)
{
    uint8_t tag = r.u8();
    // Every decoded variant is charged before its contents, so a long or deep array runs into the
    // budget as it is read.
    charge(frameBytes_, sizeof(com::Variant));
    switch (tag) {
    case uint8_t(com::VarType::Empty):
        return {};
    case uint8_t(com::VarType::Null):
        return com::Variant::null();
    case uint8_t(com::VarType::Bool):
        return com::Variant(r.u8() != 0);
    case uint8_t(com::VarType::UI1):
        return com::Variant(uint8_t(r.u8()));
    case uint8_t(com::VarType::I2): {
        int32_t v = r.i32();
        if (v < -32768 || v > 32767)
            throw ProtocolError("16-bit value out of range");
        return com::Variant(int16_t(v));
    }
    case uint8_t(com::VarType::I4):
        return com::Variant(r.i32());
    case uint8_t(com::VarType::Error):
        return com::Variant::error(r.i32());
    case uint8_t(com::VarType::R8):
        return com::Variant(r.f64());
    case uint8_t(com::VarType::Date):
        return com::Variant::date(r.f64());
    case uint8_t(com::VarType::String): {
        com::Variant s(r.string());
        charge(frameBytes_, 2 * s.str().size());
        return s;
    }
    case uint8_t(com::VarType::Object):
        return com::Variant(readObject(r));
    case kArrayTag: {
        if (depth >= limits::kMaxNesting)
            throw ProtocolError("arrays nested too deeply");
        uint32_t n = r.u32();
        if (n > limits::kMaxArrayLength)
            throw ProtocolError("array over the cap");
        com::Array a;
        // The reservation is capped at 4096, so a large claimed count allocates no more up front
        // than that; the rest grows only as elements are actually read.
        a.reserve(std::min<uint32_t>(n, 4096));
        for (uint32_t i = 0; i < n; ++i)
            a.push_back(readVariant(r, depth + 1));
        return com::Variant(std::move(a));
    }
    default:
        throw ProtocolError("unknown variant type");
    }
}

void Endpoint::writeArgs(Writer& w, const com::Args& args)
{
    w.u8(uint8_t(args.size()));
    for (const com::Variant& a : args) {
        w.u8(a.isByRef() ? proto::kByRef : 0);
        writeVariant(w, a);
    }
}

void Endpoint::readArgs(Reader& r, std::vector<com::Variant>& values, std::vector<bool>& byRef)
{
    uint8_t n = r.u8();
    if (n > limits::kMaxArguments)
        throw ProtocolError("too many arguments");
    values.clear();
    byRef.clear();
    values.reserve(n);
    for (uint8_t i = 0; i < n; ++i) {
        uint8_t flags = r.u8();
        // Any flag bit other than kByRef is rejected.
        if (flags & ~proto::kByRef)
            throw ProtocolError("unknown argument flags");
        byRef.push_back(flags & proto::kByRef);
        values.push_back(readVariant(r));
    }
}

void Endpoint::writeObject(Writer& w, const com::Ref<com::Object>& object)
{
    if (!object) {
        w.u8(NoObject);
        return;
    }
    if (auto* proxy = dynamic_cast<Proxy*>(object.get())) {
        // The peer's own object goes back as itself; an object of a third party does not travel on.
        if (&proxy->endpoint() == this && open_) {
            w.u8(ReceiversObject);
            w.u64(proxy->remoteId());
        } else {
            w.u8(NoObject);
        }
        return;
    }
    uint64_t id;
    auto found = exportIds_.find(object.get());
    if (found != exportIds_.end()) {
        id = found->second;
    } else {
        id = nextExport_++;
        exportIds_.emplace(object.get(), id);
        exports_[id].object = object;
    }
    // Each send counts, and release() subtracts what the peer reports it received, so the export
    // lives until the peer has given back every reference.
    ++exports_[id].sent;
    w.u8(SendersObject);
    w.u64(id);
    describe(w, object->members());
}

// A member table goes to the peer once per connection; later references name it by its number. Tables are
// the static tables of their classes, so a table's address names it for the life of the program.
void Endpoint::describe(Writer& w, const com::MemberTable* table)
{
    if (!table) {
        w.u32(0);
        return;
    }
    auto found = describedTables_.find(table);
    if (found != describedTables_.end()) {
        w.u32(found->second);
        w.u8(0);
        return;
    }
    // Table ids run from 1 up, and 0 means no table. The byte after the id is 1 when a full
    // description follows and 0 for a table already described.
    uint32_t id = uint32_t(describedTables_.size() + 1);
    describedTables_.emplace(table, id);
    w.u32(id);
    w.u8(1);
    const auto& all = table->all();
    // Tables longer than kMaxMembers are cut to that many members, and names to kMaxNameLength.
    size_t n = std::min<size_t>(all.size(), limits::kMaxMembers);
    w.u32(uint32_t(n));
    for (size_t i = 0; i < n; ++i) {
        std::string_view name = all[i].name;
        w.ascii(name.substr(0, limits::kMaxNameLength));
        w.i32(all[i].dispid);
        w.u8(all[i].kind);
    }
}

std::shared_ptr<const com::MemberTable> Endpoint::readTable(Reader& r)
{
    uint32_t id = r.u32();
    if (id == 0)
        return nullptr;
    bool fresh = r.u8() != 0;
    if (!fresh) {
        auto found = peerTables_.find(id);
        if (found == peerTables_.end())
            throw ProtocolError("member table never described");
        return found->second;
    }
    // A second full description under a known id is a protocol error.
    if (peerTables_.count(id))
        throw ProtocolError("member table described twice");
    uint32_t n = r.u32();
    if (n > limits::kMaxMembers)
        throw ProtocolError("member table over the cap");
    auto table = std::make_shared<com::MemberTable>();
    for (uint32_t i = 0; i < n; ++i) {
        std::string name = r.ascii();
        charge(tableBytes_, memberCost(name.size()));
        int32_t dispid = r.i32();
        uint8_t kind = r.u8();
        // Each member forwards to invokeRemote on the proxy's endpoint, with its dispid and kind
        // captured.
        table->add(com::Member{std::move(name), dispid, kind, [dispid, kind](com::Object& o, com::Args& a) {
                                   auto& proxy = static_cast<Proxy&>(o);
                                   return proxy.endpoint().invokeRemote(proxy, dispid, kind, a);
                               }});
    }
    peerTables_.emplace(id, table);
    return table;
}

com::Ref<com::Object> Endpoint::readObject(Reader& r)
{
    uint8_t form = r.u8();
    if (form == NoObject)
        return {};
    uint64_t id = r.u64();
    if (form == ReceiversObject)
        return exported(id);
    if (form != SendersObject)
        throw ProtocolError("unknown object form");
    // The table is read even for an already known import, so the reader stays at the right place
    // in the stream.
    std::shared_ptr<const com::MemberTable> table = readTable(r);
    auto found = imports_.find(id);
    if (found != imports_.end()) {
        // Each arrival counts, and proxyGone sends the total back as the release count.
        ++found->second.received;
        return com::Ref<com::Object>(found->second.proxy);
    }
    com::Ref<Proxy> proxy = com::make<Proxy>(*this, id, std::move(table));
    imports_[id] = Import{proxy.get(), 1};
    return proxy;
}

com::Ref<com::Object> Endpoint::exported(uint64_t id) const
{
    auto found = exports_.find(id);
    if (found == exports_.end())
        throw ProtocolError("unknown object");
    return found->second.object;
}

void Endpoint::release(uint64_t id, uint64_t count)
{
    auto found = exports_.find(id);
    if (found == exports_.end())
        return;
    Export& e = found->second;
    // The min keeps a count larger than sent from wrapping below zero.
    e.sent -= std::min(count, e.sent);
    if (e.sent > 0)
        return;
    // Let go after the tables are consistent: the object's end may run code that sends values.
    com::Ref<com::Object> last = std::move(e.object);
    exportIds_.erase(last.get());
    exports_.erase(found);
}

void Endpoint::proxyGone(uint64_t id)
{
    auto found = imports_.find(id);
    if (found == imports_.end())
        return;
    uint64_t count = found->second.received;
    imports_.erase(found);
    // The import is forgotten locally in every case. The release notice goes out only while open
    // and on the owner thread.
    if (!open_ || !onOwnerThread())
        return;
    Writer w;
    w.u8(proto::Notice);
    w.u8(proto::Release);
    w.u64(id);
    w.u64(count);
    sendNotice(w.finish());
}

void Endpoint::closeTables()
{
    open_ = false;
    // The exports are moved aside so their objects are released at the end, after every table is
    // already empty, for the same reason as in release().
    auto exports = std::move(exports_);
    exports_.clear();
    exportIds_.clear();
    imports_.clear();
    peerTables_.clear();
    tableBytes_ = frameBytes_ = 0;
    exports.clear();
}

} // namespace rpc
