/*
 * Checks the rpc wire layer with no socket in between. Values are written by one Loop endpoint and
 * read by another through pass(), so encoding, proxying of objects and the release of references
 * can all be traced in one process. Hand-built payloads are fed to readVariant to see each
 * malformed shape refused, and checkSendable is checked against the send-side caps. FrameBuffer is
 * shown cutting frames from a byte stream and counting a partial frame. The last tests check how
 * the socket folder is chosen and kept private.
 */
#include "platform/com/Dispatch.h"
#include "platform/rpc/Endpoint.h"
#include "platform/rpc/Limits.h"
#include "platform/rpc/Protocol.h"
#include "platform/rpc/Proxy.h"
#include "platform/rpc/Socket.h"

#include "platform/rpc/tests/ServerProcess.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using com::Variant;

// Two ends of an imaginary connection, wired by hand: what one writes the other reads.
class Loop : public rpc::Endpoint {
public:
    // Each frame handed to sendNotice, kept whole with its length header, so a test can read what
    // would have gone out.
    std::vector<std::string> notices;
    // Gives an empty Variant; these tests move values only with pass() and make no remote calls.
    Variant invokeRemote(rpc::Proxy&, int32_t, uint8_t, com::Args&) override { return {}; }
    using Endpoint::closeTables;

protected:
    void sendNotice(std::string& frame) override { notices.push_back(frame); }
};

// Drops the four-byte length header that finish() puts in front, leaving the bytes readVariant
// reads; the frame tests below build that header as a little-endian length with le32.
std::string payloadOf(rpc::Writer& w) { return w.finish().substr(4); }

// Writes v the way from encodes it and reads it back the way to decodes it; expectEnd makes bytes
// left over after the value count against it, so a value must use exactly its payload.
Variant pass(rpc::Endpoint& from, rpc::Endpoint& to, const Variant& v)
{
    rpc::Writer w;
    from.writeVariant(w, v);
    std::string p = payloadOf(w);
    rpc::Reader r(p);
    Variant out = to.readVariant(r);
    r.expectEnd();
    return out;
}

constexpr typelib::MemberDef kThingMembers[] = {{"Name", 0, typelib::Get}, {"Poke", 7, typelib::Method}};
constexpr typelib::InterfaceDef kIThing{"IThing", "{3E0C1B52-7A51-4F0C-9D7E-2A1B3C4D5E10}", kThingMembers};

class Thing : public com::Object {
public:
    std::u16string get_Name() const { return u"thing"; }
    void Poke() {}
    const com::MemberTable* members() const override
    {
        static const com::MemberTable t =
            com::MemberTableBuilder<Thing>(&kIThing).get("Name", &Thing::get_Name).method("Poke", &Thing::Poke).build();
        return &t;
    }
};

TEST(Wire, EveryVariantTypeCrossesUnchanged)
{
    com::Ref<Loop> a = com::make<Loop>(), b = com::make<Loop>();
    // One of each kind the wire carries, with edge values: empty string and array, a character
    // outside the basic plane, an array nested in an array holding null, and integers near their
    // type's limits.
    const Variant cases[] = {
        Variant(),
        Variant::null(),
        Variant::missing(),
        Variant(true),
        Variant(false),
        Variant(uint8_t(200)),
        Variant(int16_t(-12345)),
        Variant(int32_t(-2000000000)),
        Variant(1.5e300),
        Variant::date(45000.25),
        Variant(u""),
        Variant(u"text with \u00e9 and \U0001F600"),
        Variant(com::Array{Variant(int32_t(1)), Variant(u"two"), Variant(com::Array{Variant::null()})}),
        Variant(com::Array{}),
    };
    for (const Variant& v : cases) {
        Variant back = pass(*a, *b, v);
        EXPECT_EQ(back.type(), v.type());
        // type() is checked on its own, so a value cannot pass by comparing equal while coming
        // back as another kind.
        EXPECT_TRUE(back == v) << com::toUtf8(v.isArray() ? u"array" : v.toString());
    }
}

TEST(Wire, ObjectsBecomeOneProxyEachAndComeHomeAsThemselves)
{
    com::Ref<Loop> server = com::make<Loop>(), client = com::make<Loop>();
    com::Ref<Thing> thing = com::make<Thing>();

    // Both sends are of the same object, so the client must end up holding one proxy for it.
    Variant first = pass(*server, *client, Variant(thing));
    Variant second = pass(*server, *client, Variant(thing));
    ASSERT_TRUE(first.obj());
    EXPECT_EQ(first.obj().get(), second.obj().get());  // one proxy per remote object
    EXPECT_NE(first.obj().get(), static_cast<com::Object*>(thing.get()));
    // The lookup asks for "poke" against the member "Poke" and still finds identifier 7.
    EXPECT_EQ(com::dispidOf(*first.obj(), u"poke"), 7);  // the member table travelled with it

    // Sending the proxy back over the same connection gives the server its own object, not a proxy
    // of a proxy.
    Variant home = pass(*client, *server, first);
    EXPECT_EQ(home.obj().get(), static_cast<com::Object*>(thing.get()));

    // Dropping the proxy tells the server how many references it let go; then the server lets go too.
    long before = thing->refCount();
    first = Variant();
    second = Variant();
    // Two sends made two references, and they leave in a single notice that carries the count 2.
    ASSERT_EQ(client->notices.size(), 1u);
    std::string p = client->notices[0].substr(4);
    rpc::Reader r(p);
    ASSERT_EQ(r.u8(), rpc::proto::Notice);
    ASSERT_EQ(r.u8(), rpc::proto::Release);
    uint64_t id = r.u64();
    EXPECT_EQ(r.u64(), 2u);
    // The notice's id and count are handed to the server directly, which frees the export entry.
    server->release(id, 2);
    EXPECT_EQ(thing->refCount(), before - 1);
    EXPECT_EQ(server->exportCount(), 0u);
}

TEST(Wire, AThirdPartysObjectDoesNotTravelOn)
{
    // b talks to a over one connection and to c over another.
    com::Ref<Loop> a = com::make<Loop>(), bToA = com::make<Loop>(), bToC = com::make<Loop>(), c = com::make<Loop>();
    // a's Thing reaches b as a proxy on the a connection; sent on over the c connection it arrives
    // as an object-typed value with no object in it.
    Variant proxy = pass(*a, *bToA, Variant(com::make<Thing>()));
    Variant onward = pass(*bToC, *c, proxy);
    EXPECT_TRUE(onward.isObject());
    EXPECT_FALSE(onward.obj());
}

struct Malformed {
    const char* what;
    std::string payload;
};

std::string le32(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

TEST(Wire, MalformedValuesAreRefused)
{
    // kMaxNesting + 1 array headers, each announcing one element, put the innermost value one
    // level past the cap; the last single byte fills that innermost slot.
    std::string deep;
    for (int i = 0; i <= rpc::limits::kMaxNesting; ++i)
        deep += char(0x20) + le32(1);
    deep += char(0);
    // Each payload is wrong in one way only, named by its what; lengths are built with le32. In
    // the last case, 70000 is more than a 16-bit value can hold.
    const Malformed cases[] = {
        {"empty", ""},
        {"unknown type", std::string(1, char(0x55))},
        {"string cut short", std::string(1, char(8)) + le32(10) + "ab"},
        {"string over the cap", std::string(1, char(8)) + le32(rpc::limits::kMaxStringUnits + 1)},
        {"array over the cap", std::string(1, char(0x20)) + le32(rpc::limits::kMaxArrayLength + 1)},
        {"nesting over the cap", deep},
        {"object never sent", std::string(1, char(9)) + char(2) + std::string(8, '\x07')},
        {"member table never described", std::string(1, char(9)) + char(1) + std::string(8, '\x01') + le32(5) + char(0)},
        {"I2 out of range", std::string(1, char(2)) + le32(70000)},
    };
    com::Ref<Loop> e = com::make<Loop>();
    for (const Malformed& m : cases) {
        rpc::Reader r(m.payload);
        // The exact exception type is checked; any other exception fails the case.
        EXPECT_THROW(e->readVariant(r), rpc::ProtocolError) << m.what;
    }
}

TEST(Wire, ValuesOverTheCapsAreNotSent)
{
    com::Ref<Loop> e = com::make<Loop>();
    Variant nested(com::Array{});
    // kMaxNesting + 2 wrappings around an empty array, past the cap whichever way the outer level
    // is counted.
    for (int i = 0; i < rpc::limits::kMaxNesting + 2; ++i)
        nested = Variant(com::Array{nested});
    EXPECT_THROW(rpc::Endpoint::checkSendable(nested), com::Error);
    // kMaxArguments + 1 default arguments: the count alone is over the cap.
    com::Args many(rpc::limits::kMaxArguments + 1);
    EXPECT_THROW(rpc::Endpoint::checkSendable(many), com::Error);
    // A flat array of 1000 short strings stays within every cap.
    EXPECT_NO_THROW(rpc::Endpoint::checkSendable(Variant(com::Array(1000, Variant(u"x")))));
}

TEST(Wire, FramesAreCutFromAStreamAndOversizedOnesRefused)
{
    rpc::FrameBuffer buf;
    rpc::Writer w1, w2;
    w1.u32(7);
    w2.string(u"hello");
    std::string stream = w1.finish() + w2.finish();
    // Fed one byte at a time, whole frames come out and nothing else.
    std::vector<std::string> frames;
    // Each byte is committed alone and next() is drained after it, so a frame must come out the
    // moment its last byte arrives and not before.
    for (char c : stream) {
        *buf.space(1) = c;
        buf.commit(1);
        std::string_view p;
        while (buf.next(p))
            frames.emplace_back(p);
    }
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(rpc::Reader(frames[0]).u32(), 7u);
    EXPECT_EQ(rpc::Reader(frames[1]).string(), u"hello");

    rpc::FrameBuffer big;
    // A header announcing one byte more than kMaxFrame is refused once the four header bytes are
    // in, before any body arrives.
    std::string header = le32(rpc::limits::kMaxFrame + 1);
    std::copy(header.begin(), header.end(), big.space(4));
    big.commit(4);
    std::string_view p;
    EXPECT_THROW(big.next(p), rpc::ProtocolError);
}

// What a buffer holds of a frame not yet complete: the whole length its header announces, header included,
// whatever whole frames come before it.
TEST(Wire, AFrameNotYetCompleteCountsForItsWholeLength)
{
    // A complete frame: a length of 3 followed by three bytes.
    const std::string whole = le32(3) + "abc";
    struct Case {
        const char* name;
        std::string bytes;
        size_t expected;
    };
    // Worked cases: a header of 100 alone counts 100 + 4 = 104; two whole frames then a header of
    // 9 count 9 + 4 = 13; three header bytes count only the 3 held, since no length is known yet;
    // a length over the cap counts 0.
    const Case cases[] = {
        {"nothing", "", 0},
        {"a header cut short", le32(100).substr(0, 3), 3},
        {"a header alone", le32(100), 104},
        {"a header and some bytes", le32(100) + "xy", 104},
        {"a whole frame", whole, 0},
        {"whole frames, then a header", whole + whole + le32(9), 13},
        {"a length over the cap", le32(rpc::limits::kMaxFrame + 1), 0},
    };
    for (const Case& c : cases) {
        rpc::FrameBuffer buf;
        std::copy(c.bytes.begin(), c.bytes.end(), buf.space(c.bytes.size() + 1));
        buf.commit(c.bytes.size());
        EXPECT_EQ(buf.incompleteBytes(), c.expected) << c.name;
    }
}

TEST(SocketFolder, MadePrivateAndForeignOrLinkedFoldersRefused)
{
    rpc::testing::TempFolder tmp;
    std::string why;
    std::string fresh = tmp.path() + "/fresh";
    // A folder that does not exist yet is made, with mode 0700.
    ASSERT_TRUE(rpc::ensurePrivateFolder(fresh, why)) << why;
    struct stat st{};
    ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    ::chmod(fresh.c_str(), 0755);
    // The folder was loosened to 0755 just above; it is tightened back to 0700 rather than
    // refused.
    ASSERT_TRUE(rpc::ensurePrivateFolder(fresh, why)) << why;
    ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    std::string link = tmp.path() + "/link";
    ASSERT_EQ(::symlink(fresh.c_str(), link.c_str()), 0);
    // A symbolic link is refused even though it points at a good private folder.
    EXPECT_FALSE(rpc::ensurePrivateFolder(link, why));

    // Only root can give a folder to another owner, so this case runs only as root; 65534 serves
    // just as a uid other than root's.
    if (::geteuid() == 0) {
        std::string foreign = tmp.path() + "/foreign";
        ASSERT_EQ(::mkdir(foreign.c_str(), 0700), 0);
        ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
        EXPECT_FALSE(rpc::ensurePrivateFolder(foreign, why));
    }
}

TEST(SocketFolder, RuntimeFolderFirstThenAPrivateFolderUnderHome)
{
    rpc::testing::TempFolder home;
    // Clears any folder set earlier so the environment decides.
    rpc::setSocketFolder("");
    const char* savedRuntime = std::getenv("XDG_RUNTIME_DIR");
    const char* savedHome = std::getenv("HOME");
    // The values are copied because the setenv calls that follow may invalidate the pointers
    // getenv returned.
    std::string keepRuntime = savedRuntime ? savedRuntime : "", keepHome = savedHome ? savedHome : "";
    ::setenv("XDG_RUNTIME_DIR", "/run/user/4242", 1);
    ::setenv("HOME", home.path().c_str(), 1);
    EXPECT_EQ(rpc::socketFolder(), "/run/user/4242/vocary");
    ::unsetenv("XDG_RUNTIME_DIR");
    // With XDG_RUNTIME_DIR gone, the folder falls back to a path under HOME.
    const std::string fallback = rpc::socketFolder();
    EXPECT_EQ(fallback, home.path() + "/.cache/vocary/run");
    // Made with the folders above it, and no one else may enter it.
    std::string why;
    ASSERT_TRUE(rpc::ensurePrivateFolder(fallback, why)) << why;
    struct stat st{};
    ASSERT_EQ(::stat(fallback.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((home.path() + "/.cache/vocary").c_str(), &st), 0);
    // Only the group and other bits are checked on the folder above the socket folder.
    EXPECT_EQ(st.st_mode & 077, 0u);
    rpc::setSocketFolder("/somewhere/else");
    EXPECT_EQ(rpc::socketFolder(), "/somewhere/else");
    // The override is cleared and the variables that were set are restored, so later tests see the
    // environment they started with.
    rpc::setSocketFolder("");
    if (savedRuntime)
        ::setenv("XDG_RUNTIME_DIR", keepRuntime.c_str(), 1);
    if (savedHome)
        ::setenv("HOME", keepHome.c_str(), 1);
}

} // namespace
