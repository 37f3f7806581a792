// The library's entry points: self-registration of its classes and their class factories.
#include "VocarySrv/Package.h"
#include "VocarySrv/Packages.h"
#include "VocarySrv/Project.h"
#include "VocarySrv/Projects.h"
#include "VocarySrv/ServiceObject.h"
#include "VocarySrv/SetFolder.h"
#include "VocarySrv/SetItem.h"
#include "VocarySrv/TranslateString.h"
#include "VocarySrv/TranslationTable.h"
#include "VocarySrv/VocarySrvHelper.h"
#include "VocarySrv/Volume.h"
#include "VocarySrv/Volumes.h"
#include "interfaces/VocarySrv.h"
#include "platform/com/Activation.h"

#include <functional>
#include <string>

namespace {

using namespace VocarySrv;

// The classes this library serves so far; the type library names the rest, which join as they are built.
constexpr typelib::ClassDef kServedClasses[] = {
    tlb::kVocarySrvHelperClass, tlb::kVolumeClass,          tlb::kVolumesClass,
    tlb::kTranslationTableClass, tlb::kTranslateStringClass,
    tlb::kProjectClass,         tlb::kProjectsClass,         tlb::kPackagesClass,
    tlb::kPackageClass,
    tlb::kSetFolderClass, tlb::kSetItemClass,
};
// Copies every field of tlb::kLibrary except the class list, which becomes kServedClasses, so
// registering and unregistering cover only the classes listed above.
constexpr typelib::LibraryDef kServedLibrary{tlb::kLibrary.name,         tlb::kLibrary.progIdPrefix,
                                             tlb::kLibrary.libid,        tlb::kLibrary.majorVersion,
                                             tlb::kLibrary.minorVersion, tlb::kLibrary.lcid,
                                             tlb::kLibrary.interfaces,   kServedClasses};

using Maker = com::Ref<com::Object> (*)();

// Wraps a new T as a com::Object reference, so every class gets a factory function of the one
// Maker signature.
template <class T>
com::Ref<com::Object> makeOne()
{
    return com::Ref<com::Object>(com::make<T>());
}

// Finds the maker for clsid; a class added to kServedClasses also needs an entry here, or it is
// registered while DllGetClassObject answers CLASS_E_CLASSNOTAVAILABLE.
Maker makerOf(std::u16string_view clsid)
{
    struct Entry {
        const typelib::ClassDef& cls;
        Maker make;
    };
    static const Entry entries[] = {
        {tlb::kVocarySrvHelperClass, &makeOne<VocarySrvHelper>},
        {tlb::kVolumeClass, &makeOne<Volume>},
        {tlb::kVolumesClass, &makeOne<Volumes>},
        {tlb::kTranslationTableClass, &makeOne<TranslationTable>},
        {tlb::kTranslateStringClass, &makeOne<TranslateString>},
        {tlb::kProjectClass, &makeOne<Project>},
        {tlb::kProjectsClass, &makeOne<Projects>},
        {tlb::kPackagesClass, &makeOne<Packages>},
        {tlb::kPackageClass, &makeOne<Package>},
        {tlb::kSetFolderClass, &makeOne<SetFolder>},
        {tlb::kSetItemClass, &makeOne<SetItem>},
    };
    // Class ids are the same in either letter case.
    const std::string wanted = com::toUtf8(clsid);
    // Compared as UTF-8 without letter case, so an id in lower case finds the same entry as one in
    // upper case.
    for (const Entry& e : entries) {
        if (typelib::equalsNoCase(wanted, e.cls.clsid))
            return e.make;
    }
    // No entry matches, which includes the empty id that DllGetClassObject passes for a null
    // clsid.
    return nullptr;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) com::HRESULT DllRegisterServer()
{
    // Registers the served library under the path of this module; any failure is reported as
    // SELFREG_E_CLASS.
    return com::registerLibrary(kServedLibrary, {com::thisModulePath()}) ? com::S_OK : com::SELFREG_E_CLASS;
}

__attribute__((visibility("default"))) com::HRESULT DllUnregisterServer()
{
    return com::unregisterLibrary(kServedLibrary) ? com::S_OK : com::E_FAIL;
}

__attribute__((visibility("default"))) com::HRESULT DllGetClassObject(const char16_t* clsid,
                                                                      com::ClassFactory** out)
{
    // With no place to write to there is nothing to hand back; otherwise *out is cleared first, so
    // the caller sees null on every failure below.
    if (!out)
        return com::E_FAIL;
    *out = nullptr;
    // A null clsid is looked up as empty text, which matches no entry.
    Maker make = makerOf(clsid ? std::u16string_view(clsid) : std::u16string_view());
    if (!make)
        return com::CLASS_E_CLASSNOTAVAILABLE;
    // The factory holds the maker and is detached into *out, so the reference passes to the
    // caller.
    auto factory = com::make<com::FactoryFn<Maker>>(make);
    *out = factory.detach();
    return com::S_OK;
}

__attribute__((visibility("default"))) com::HRESULT DllCanUnloadNow()
{
    // The module may unload only while ServiceObject counts no live object; S_FALSE keeps it
    // loaded.
    return ServiceObject::liveCount() == 0 ? com::S_OK : com::S_FALSE;
}
}
