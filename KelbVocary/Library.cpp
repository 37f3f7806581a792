// The entry points through which the class registry and object creation reach this library.
#include "KelbVocary/KelbVocaryHelper.h"
#include "KelbVocary/Language.h"
#include "KelbVocary/Languages.h"
#include "KelbVocary/LiveObjects.h"
#include "KelbVocary/VocaryOwner.h"
#include "KelbVocary/VocaryText.h"
#include "interfaces/KelbVocary.h"
#include "platform/com/Activation.h"
#include "platform/com/Error.h"
#include "platform/com/Registry.h"

#include <string>

namespace {

// Compares a class id text with a narrow one. ASCII lower-case letters on both sides are folded to
// upper case, so hex digits match in either case, and each narrow byte is widened as unsigned.
// Texts of different lengths never match.
bool sameClassID(std::u16string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i], y = char16_t(static_cast<unsigned char>(b[i]));
        if (x >= u'a' && x <= u'z') x = char16_t(x - 32);
        if (y >= u'a' && y <= u'z') y = char16_t(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

// Maps a class id to a factory for one of the five creatable classes. An unknown id yields null,
// which DllGetClassObject reports as CLASS_E_CLASSNOTAVAILABLE.
com::Ref<com::ClassFactory> factoryFor(std::u16string_view clsid)
{
    namespace tlb = KelbVocary::tlb;
    if (sameClassID(clsid, tlb::kKelbVocaryHelperClass.clsid))
        return com::make<com::FactoryOf<KelbVocary::KelbVocaryHelper>>();
    if (sameClassID(clsid, tlb::kVocaryOwnerClass.clsid))
        return com::make<com::FactoryOf<KelbVocary::VocaryOwner>>();
    if (sameClassID(clsid, tlb::kVocaryTextClass.clsid))
        return com::make<com::FactoryOf<KelbVocary::VocaryText>>();
    if (sameClassID(clsid, tlb::kLanguagesClass.clsid))
        return com::make<com::FactoryOf<KelbVocary::Languages>>();
    if (sameClassID(clsid, tlb::kLanguageClass.clsid))
        return com::make<com::FactoryOf<KelbVocary::Language>>();
    return nullptr;
}

} // namespace

extern "C" {

// Registers the type library with this module's path, then writes the help text as the default
// value of the library's version 1.0 key. If either step fails, it returns SELFREG_E_CLASS.
__attribute__((visibility("default"))) com::HRESULT DllRegisterServer()
{
    const auto& lib = KelbVocary::tlb::kLibrary;
    const std::string path = com::thisModulePath();
    if (!com::registerLibrary(lib, {path}))
        return com::SELFREG_E_CLASS;
    // The type library's key carries its help text.
    const std::u16string key = u"TypeLib\\" + com::fromUtf8(lib.libid) + u"\\1.0";
    if (!com::Registry::setValue(key, u"", com::fromUtf8(KelbVocary::tlb::kHelpText)))
        return com::SELFREG_E_CLASS;
    return com::S_OK;
}

__attribute__((visibility("default"))) com::HRESULT DllUnregisterServer()
{
    return com::unregisterLibrary(KelbVocary::tlb::kLibrary) ? com::S_OK : com::E_FAIL;
}

__attribute__((visibility("default"))) com::HRESULT DllGetClassObject(const char16_t* clsid,
                                                                      com::ClassFactory** out)
{
    if (!clsid || !out)
        return com::E_FAIL;
    com::Ref<com::ClassFactory> factory = factoryFor(clsid);
    if (!factory)
        return com::CLASS_E_CLASSNOTAVAILABLE;
    *out = factory.detach();
    return com::S_OK;
}

__attribute__((visibility("default"))) com::HRESULT DllCanUnloadNow()
{
    // The host may unload the library only when no LiveObject instance exists.
    return KelbVocary::LiveObject::count() == 0 ? com::S_OK : com::S_FALSE;
}
}
