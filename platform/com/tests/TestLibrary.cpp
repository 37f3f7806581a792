// A small in-process server for the activation tests.
#include "platform/com/Activation.h"
#include "platform/com/Dispatch.h"

#include <atomic>

namespace {

// Count of Greeter objects alive, raised by the constructor and lowered by the destructor;
// DllCanUnloadNow returns S_OK only when it is zero.
std::atomic<int> liveObjects{0};

constexpr typelib::MemberDef kGreeterMembers[] = {{"Greeting", 0, typelib::Get}};
constexpr typelib::InterfaceDef kIGreeter{"IGreeter", "{5C3B1C63-55A4-4C41-9E0D-0F1D2C8E1A01}", kGreeterMembers};
constexpr const typelib::InterfaceDef* kInterfaces[] = {&kIGreeter};
// Both classes expose kIGreeter; DllGetClassObject walks this array to match a requested class id.
constexpr typelib::ClassDef kClasses[] = {
    {"Greeter", "{5C3B1C63-55A4-4C41-9E0D-0F1D2C8E1A02}", "Greeter Class", typelib::Threading::Both, &kIGreeter,
     nullptr, false, true},
    {"GreeterCtl", "{5C3B1C63-55A4-4C41-9E0D-0F1D2C8E1A03}", "Greeter Control", typelib::Threading::Apartment,
     &kIGreeter, nullptr, true, true, 122},
};
constexpr typelib::LibraryDef kLibrary{"TESTLIB", "TestLib", "{5C3B1C63-55A4-4C41-9E0D-0F1D2C8E1A00}", 1, 0, 1033,
                                       kInterfaces, kClasses};

class Greeter : public com::Object {
public:
    explicit Greeter(std::u16string g) : greeting_(std::move(g)) { ++liveObjects; }
    ~Greeter() override { --liveObjects; }
    std::u16string get_Greeting() const { return greeting_; }
    // The function-local static builds the table once, on the first call, and every Greeter shares
    // it; it maps "Greeting" to get_Greeting.
    const com::MemberTable* members() const override
    {
        static const com::MemberTable t =
            com::MemberTableBuilder<Greeter>(&kIGreeter).get("Greeting", &Greeter::get_Greeting).build();
        return &t;
    }

private:
    std::u16string greeting_;
};

} // namespace

extern "C" {

com::HRESULT DllRegisterServer()
{
    // Registers the library under the module path that modulePathOf finds from this function's own
    // address.
    return com::registerLibrary(kLibrary, {com::modulePathOf(reinterpret_cast<const void*>(&DllRegisterServer))})
               ? com::S_OK
               : com::SELFREG_E_CLASS;
}

com::HRESULT DllUnregisterServer()
{
    return com::unregisterLibrary(kLibrary) ? com::S_OK : com::E_FAIL;
}

com::HRESULT DllGetClassObject(const char16_t* clsid, com::ClassFactory** out)
{
    std::u16string id(clsid);
    for (const auto& cls : kClasses) {
        // The stored id is UTF-8 and the requested one UTF-16, so the stored id is converted
        // before the exact comparison.
        if (com::fromUtf8(cls.clsid) != id)
            continue;
        std::u16string text = cls.control ? u"hello from a control" : u"hello";
        // The lambda captures the text by value, so each Greeter the factory makes gets its own
        // copy; detach hands the factory's reference to the caller.
        auto f = com::make<com::FactoryFn<std::function<com::Ref<com::Object>()>>>(
            [text] { return com::Ref<com::Object>(com::make<Greeter>(text)); });
        *out = f.detach();
        return com::S_OK;
    }
    // For an unknown class id, *out is left untouched.
    return com::CLASS_E_CLASSNOTAVAILABLE;
}

com::HRESULT DllCanUnloadNow() { return liveObjects == 0 ? com::S_OK : com::S_FALSE; }
}
