// A small server for the out-of-process tests: a counter class with events, by-reference members and object
// references, served on the socket folder given by the command line.
#include "platform/com/Dispatch.h"
#include "platform/rpc/Server.h"

#include <cstdio>
#include <unistd.h>

namespace {

// Runs a test server process that offers one creatable class, a counter whose members exercise
// property get and put, events raised during calls, by-reference arguments, returned object
// references and process-wide counts. The member table binds each name in kICounter to a Counter
// method. main registers a factory for the class, counts disconnects, then listens on the folder
// from the command line and serves until run returns.
constexpr typelib::MemberDef kCounterMembers[] = {
    {"Value", 0, typelib::Get | typelib::Put},
    {"Add", 1, typelib::Method},
    {"Swap", 2, typelib::Method},
    {"Ask", 3, typelib::Method},
    {"Self", 4, typelib::Get},
    {"Make", 5, typelib::Method},
    {"Keep", 6, typelib::Method},
    {"Kept", 7, typelib::Get},
    {"CallerPid", 8, typelib::Get},
    {"Live", 9, typelib::Get},
    {"Closed", 10, typelib::Get},
    {"Echo", 11, typelib::Method},
    {"Shared", 12, typelib::Get},
};
constexpr typelib::InterfaceDef kICounter{"ICounter", "{3E0C1B52-7A51-4F0C-9D7E-2A1B3C4D5E01}", kCounterMembers};

// Process-wide counts that clients read through Live and Closed; the constructor and destructor
// keep liveCounters equal to the number of Counter objects in existence.
int liveCounters = 0;
int closedConnections = 0;

class Counter : public com::Object {
public:
    Counter() { ++liveCounters; }
    ~Counter() override { --liveCounters; }

    com::Event<int32_t> Changed{this, 1};
    com::Event<com::Variant> Asked{this, 2};

    int32_t get_Value() const { return value_; }
    void put_Value(int32_t v) { value_ = v; }
    int32_t Add(int32_t n)
    {
        // Holds a reference to this counter while Changed subscribers run.
        com::Ref<Counter> self(this);
        value_ += n;
        Changed.raise(value_);
        return value_;
    }
    // Both arguments are by reference, so the caller sees its two values exchanged.
    void Swap(com::Variant& a, com::Variant& b) { std::swap(a, b); }
    // Subscribers answer into `question`; the caller finds their answers in its own variable.
    void Ask(com::Variant& question)
    {
        com::Ref<Counter> self(this);
        // Passes a reference to question rather than a copy, so values written by subscribers land
        // in the caller's variable.
        Asked.raise(com::Variant::byRef(&question));
    }
    com::Ref<Counter> get_Self() { return com::Ref<Counter>(this); }
    com::Ref<Counter> Make() { return com::make<Counter>(); }
    void Keep(com::Variant v) { kept_ = std::move(v); }
    com::Variant get_Kept() const { return kept_; }
    int32_t get_CallerPid() const
    {
        auto caller = rpc::currentCaller();
        // Gives 0 when currentCaller reports no caller.
        return caller ? int32_t(caller->pid) : 0;
    }
    int32_t get_Live() const { return liveCounters; }
    int32_t get_Closed() const { return closedConnections; }
    com::Variant Echo(com::Variant v) { return v; }
    // One counter that every client can reach.
    com::Ref<Counter> get_Shared() const
    {
        // Created on the first call and kept for the life of the process, so every call returns
        // the same counter, and Live counts it from then on.
        static com::Ref<Counter> shared = com::make<Counter>();
        return shared;
    }

    const com::MemberTable* members() const override
    {
        // Built once on first use; Value gets both a getter and a setter, matching its Get and Put
        // flags in kCounterMembers.
        static const com::MemberTable t = com::MemberTableBuilder<Counter>(&kICounter)
                                              .get("Value", &Counter::get_Value)
                                              .put("Value", &Counter::put_Value)
                                              .method("Add", &Counter::Add)
                                              .method("Swap", &Counter::Swap)
                                              .method("Ask", &Counter::Ask)
                                              .get("Self", &Counter::get_Self)
                                              .method("Make", &Counter::Make)
                                              .method("Keep", &Counter::Keep)
                                              .get("Kept", &Counter::get_Kept)
                                              .get("CallerPid", &Counter::get_CallerPid)
                                              .get("Live", &Counter::get_Live)
                                              .get("Closed", &Counter::get_Closed)
                                              .method("Echo", &Counter::Echo)
                                              .get("Shared", &Counter::get_Shared)
                                              .build();
        return &t;
    }

private:
    int32_t value_ = 0;
    com::Variant kept_;
};

} // namespace

int main(int argc, char** argv)
{
    rpc::Server server(rpc::ServerOptions::fromArguments(argc, argv));
    // Each creation by this class id makes a new Counter.
    server.addClass(u"{3E0C1B52-7A51-4F0C-9D7E-2A1B3C4D5E02}", [] { return com::Ref<com::Object>(com::make<Counter>()); });
    // Counts every peer disconnect, so clients can check through Closed that a connection was torn
    // down.
    server.setDisconnectHandler([](const rpc::Peer&) { ++closedConnections; });
    std::string why;
    // On failure the reason goes to stderr and the process exits with 1, which exitCodeOf can
    // read.
    if (!server.listen(why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    // Blocks serving requests; main returns 0 only once run returns.
    server.run();
    return 0;
}
