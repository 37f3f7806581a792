// The library's entry points: self-registration of its seven classes, their class factories, and whether it
// may be unloaded. The process state it keeps is made on first use and torn down as the library unloads
// (ProcessState's destructor).
#include "VocaryX/ControlPictures.h"
#include "VocaryX/Dictionary.h"
#include "VocaryX/Language.h"
#include "VocaryX/Languages.h"
#include "VocaryX/ModuleLock.h"
#include "VocaryX/ProcessState.h"
#include "VocaryX/Translator.h"
#include "VocaryX/xDictionary.h"
#include "VocaryX/xLanguages.h"
#include "VocaryX/xTranslator.h"
#include "interfaces/VocaryX.h"
#include "platform/com/Activation.h"
#include "platform/com/Error.h"

#include <string_view>

namespace VocaryX {

namespace {

// A factory's code is the library's too, so it counts as one of its objects while it lives.
template <class T>
class Factory : public com::ClassFactory {
public:
    com::Ref<com::Object> CreateInstance() override { return com::Ref<com::Object>(com::make<T>()); }

private:
    ModuleReference module_;
};

com::Ref<com::ClassFactory> factoryFor(std::string_view className)
{
    if (className == "Languages")
        return com::make<Factory<Languages>>();
    if (className == "Translator")
        return com::make<Factory<Translator>>();
    if (className == "Dictionary")
        return com::make<Factory<Dictionary>>();
    if (className == "Language")
        return com::make<Factory<Language>>();
    if (className == "xTranslator")
        return com::make<Factory<xTranslator>>();
    if (className == "xDictionary")
        return com::make<Factory<xDictionary>>();
    if (className == "xLanguages")
        return com::make<Factory<xLanguages>>();
    return {};
}

// The objects that live outside the library: every counted object except the languages that only the
// language list holds, since those go with the list as the library unloads.
long outstandingObjects()
{
    long count = ModuleLock::count();
    if (!ProcessState::exists())
        return count;
    if (const LanguageList* list = ProcessState::instance().languageListIfAny())
        list->forEach([&count](const Language& language) {
            if (language.refCount() == 1)
                --count;
        });
    return count;
}

} // namespace

} // namespace VocaryX

extern "C" {

com::HRESULT DllRegisterServer()
{
    const std::string path = com::thisModulePath();
    return com::registerLibrary(VocaryX::tlb::kLibrary, {path}) ? com::S_OK : com::SELFREG_E_CLASS;
}

com::HRESULT DllUnregisterServer()
{
    return com::unregisterLibrary(VocaryX::tlb::kLibrary) ? com::S_OK : com::E_FAIL;
}

com::HRESULT DllGetResource(int32_t number, const unsigned char** bytes, size_t* size)
{
    if (!bytes || !size)
        return com::E_FAIL;
    const std::span<const unsigned char> picture = VocaryX::controlPicture(number);
    *bytes = picture.data();
    *size = picture.size();
    return picture.empty() ? com::S_FALSE : com::S_OK;
}

com::HRESULT DllGetClassObject(const char16_t* clsid, com::ClassFactory** out)
{
    if (!clsid || !out)
        return com::E_FAIL;
    *out = nullptr;
    const std::u16string wanted(clsid);
    for (const typelib::ClassDef& cls : VocaryX::tlb::kClasses) {
        if (!typelib::equalsNoCase(com::toUtf8(wanted), cls.clsid))
            continue;
        com::Ref<com::ClassFactory> factory = VocaryX::factoryFor(cls.name);
        if (!factory)
            break;
        *out = factory.detach();
        return com::S_OK;
    }
    return com::CLASS_E_CLASSNOTAVAILABLE;
}

com::HRESULT DllCanUnloadNow() { return VocaryX::outstandingObjects() == 0 ? com::S_OK : com::S_FALSE; }

} // extern "C"
