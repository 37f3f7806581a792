/*
 * Tests late binding against a Sample object whose member table ties each name and dispatch id of
 * an interface definition to one of its accessors. The tests call members by name (in any letter
 * case) or by id, coerce arguments, fill in omitted optional arguments and write back by-reference
 * arguments. They also check the error number raised for unknown members, read-only properties,
 * bad argument types and wrong argument counts, and finally walk a com::Enumerator.
 */
#include "platform/com/Dispatch.h"

#include "platform/com/testing/ErrorOf.h"

#include <gtest/gtest.h>

namespace {

// The dispatch ids run from 0 to 4, and id 0 (Name) acts as the default member. The flags say how
// each member may be reached: Count has only Get, so writing it must fail.
constexpr typelib::MemberDef kSampleMembers[] = {
    {"Name", 0, typelib::Get | typelib::Put},
    {"Count", 1, typelib::Get},
    {"Add", 2, typelib::Method},
    {"Swap", 3, typelib::Method},
    {"Child", 4, typelib::Get | typelib::PutRef},
};
constexpr typelib::InterfaceDef kSample{"ISample", "{00000000-0000-0000-0000-000000000001}", kSampleMembers};

class Sample : public com::Object {
public:
    std::u16string get_Name() const { return name_; }
    void put_Name(std::u16string v) { name_ = std::move(v); }
    int32_t get_Count() const { return count_; }
    // When b is omitted it arrives as the missing marker and counts as 100, so the tests can tell
    // an omitted argument from one that was given.
    int32_t Add(int32_t a, const com::Variant& b)
    {
        count_ += a + (b.isMissing() ? 100 : b.toI4());
        return count_;
    }
    // Taking a Variant& lets the assignment reach a caller's variant passed by reference.
    void Swap(com::Variant& v) { v = com::Variant(u"swapped"); }
    com::Ref<Sample> get_Child() const { return child_; }
    void putref_Child(com::Ref<Sample> c) { child_ = std::move(c); }

    const com::MemberTable* members() const override
    {
        // The table is a function-local static, built once on the first call and shared by every
        // Sample.
        static const com::MemberTable table = com::MemberTableBuilder<Sample>(&kSample)
                                                  .get("Name", &Sample::get_Name)
                                                  .put("Name", &Sample::put_Name)
                                                  .get("Count", &Sample::get_Count)
                                                  .method("Add", &Sample::Add)
                                                  .method("Swap", &Sample::Swap)
                                                  .get("Child", &Sample::get_Child)
                                                  .putref("Child", &Sample::putref_Child)
                                                  .build();
        return &table;
    }

private:
    std::u16string name_;
    int32_t count_ = 0;
    com::Ref<Sample> child_;
};

using com::testing::errorOf;

TEST(Dispatch, ByNameWithoutRegardToCaseAndByDispatchId)
{
    com::Ref<Sample> s = com::make<Sample>();
    com::putProperty(*s, u"nAmE", com::Variant(u"abc"));
    EXPECT_EQ(s->get_Name(), u"abc");
    com::Args none;
    // Dispatch id 0 is Name, so invoking id 0 with Get and no arguments reads "abc".
    EXPECT_EQ(com::invoke(*s, 0, typelib::Get, none).toString(), u"abc");  // default member
    EXPECT_EQ(com::dispidOf(*s, u"ADD"), 2);

    // The text "2" is coerced to an I4, so Add gives 0 + 1 + 2 = 3.
    com::Args args{com::Variant(int32_t(1)), com::Variant(u"2")};  // text coerced to a number
    EXPECT_EQ(com::invoke(*s, 2, typelib::Method, args).toI4(), 3);
    // With only one argument, b is missing: 3 + 1 + 100 = 104.
    EXPECT_EQ(com::callMethod(*s, u"Add", {com::Variant(int16_t(1))}).toI4(), 104);  // missing optional
    EXPECT_EQ(com::getProperty(*s, u"Count").toI4(), 104);
    EXPECT_EQ(com::callMethod(*s, u"Count").toI4(), 104);  // a method call reaches a property get
}

TEST(Dispatch, ByReferenceArgumentIsWrittenBack)
{
    com::Ref<Sample> s = com::make<Sample>();
    com::Variant target(int32_t(0));
    // The callee's assignment goes through the reference into target, replacing its I4 0 with a
    // string.
    com::Args args{com::Variant::byRef(&target)};
    com::invoke(*s, u"Swap", typelib::Method, args);
    EXPECT_EQ(target.toString(), u"swapped");
}

TEST(Dispatch, ObjectPropertiesAndErrors)
{
    com::Ref<Sample> s = com::make<Sample>();
    com::Ref<Sample> child = com::make<Sample>();
    com::putRefProperty(*s, u"Child", com::Variant(child));
    // The pointers are compared, so the same object must come back, not a copy.
    EXPECT_EQ(com::getProperty(*s, u"Child").obj().get(), child.get());

    EXPECT_EQ(errorOf([&] { com::getProperty(*s, u"Nope"); }), com::err::NotSupported);
    EXPECT_EQ(errorOf([&] { com::putProperty(*s, u"Count", com::Variant(int32_t(1))); }), com::err::NotSupported);
    // "x" cannot be coerced to an I4 for the first parameter, so the call raises TypeMismatch.
    EXPECT_EQ(errorOf([&] { com::callMethod(*s, u"Add", {com::Variant(u"x")}); }), com::err::TypeMismatch);
    EXPECT_EQ(errorOf([&] {
                  com::callMethod(*s, u"Add",
                                  {com::Variant(int32_t(1)), com::Variant(int32_t(1)), com::Variant(int32_t(1))});
              }),
              com::err::WrongArgCount);
    // A bare com::Object gives the same error as an unknown name.
    com::Object plain;
    EXPECT_EQ(errorOf([&] { com::getProperty(plain, u"Name"); }), com::err::NotSupported);
}

TEST(Dispatch, EnumeratorWalksASnapshot)
{
    com::Ref<com::Enumerator> e = com::make<com::Enumerator>(com::Array{com::Variant(int32_t(1)), com::Variant(int32_t(2))});
    com::Variant v;
    int32_t sum = 0;
    // Next fills v and returns false once both elements (1 + 2 = 3) have been read.
    while (e->Next(v))
        sum += v.toI4();
    EXPECT_EQ(sum, 3);
}

} // namespace
