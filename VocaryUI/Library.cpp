// The library's entry points: self-registration of its controls, their class factories, and whether it
// may be unloaded (while no control lives).
#include "VocaryUI/DictFileEdit.h"
#include "VocaryUI/LangCheckList.h"
#include "VocaryUI/LangCombo.h"
#include "VocaryUI/ProjectEdit.h"
#include "VocaryUI/ProjectsView.h"
#include "VocaryUI/PublishList.h"
#include "VocaryUI/TransTable.h"
#include "VocaryUI/VocaryTextEdit.h"
#include "VocaryUI/VolumeCheckList.h"
#include "VocaryUI/VolumeCombo.h"
#include "VocaryUI/VolumeEdit.h"
#include "VocaryUI/VolumesView.h"
#include "interfaces/VocaryUI.h"
#include "platform/com/Activation.h"

#include <string_view>

namespace VocaryUI {

namespace {

// Maps a class name from the type library to a factory for the matching control; an unknown name
// gives a null reference, which DllGetClassObject reports as CLASS_E_CLASSNOTAVAILABLE.
com::Ref<com::ClassFactory> factoryFor(std::string_view className)
{
    if (className == "LangCheckList")
        return com::make<com::FactoryOf<LangCheckList>>();
    if (className == "LangCombo")
        return com::make<com::FactoryOf<LangCombo>>();
    if (className == "VolumeCombo")
        return com::make<com::FactoryOf<VolumeCombo>>();
    if (className == "VolumeCheckList")
        return com::make<com::FactoryOf<VolumeCheckList>>();
    if (className == "VolumeEdit")
        return com::make<com::FactoryOf<VolumeEdit>>();
    if (className == "ProjectEdit")
        return com::make<com::FactoryOf<ProjectEdit>>();
    if (className == "DictFileEdit")
        return com::make<com::FactoryOf<DictFileEdit>>();
    if (className == "PublishList")
        return com::make<com::FactoryOf<PublishList>>();
    if (className == "TransTable")
        return com::make<com::FactoryOf<TransTable>>();
    if (className == "VocaryTextEdit")
        return com::make<com::FactoryOf<VocaryTextEdit>>();
    if (className == "VolumesView")
        return com::make<com::FactoryOf<VolumesView>>();
    if (className == "ProjectsView")
        return com::make<com::FactoryOf<ProjectsView>>();
    return {};
}

} // namespace

} // namespace VocaryUI

extern "C" {

com::HRESULT DllRegisterServer()
{
    // Registers the type library with this module's path; a failure is reported as
    // SELFREG_E_CLASS.
    return com::registerLibrary(VocaryUI::tlb::kLibrary, {com::thisModulePath()}) ? com::S_OK
                                                                                  : com::SELFREG_E_CLASS;
}

com::HRESULT DllUnregisterServer()
{
    return com::unregisterLibrary(VocaryUI::tlb::kLibrary) ? com::S_OK : com::E_FAIL;
}

com::HRESULT DllGetClassObject(const char16_t* clsid, com::ClassFactory** out)
{
    // Null arguments are refused before *out is written; from here on *out stays null unless a
    // factory is handed out.
    if (!clsid || !out)
        return com::E_FAIL;
    *out = nullptr;
    // The requested id is converted to UTF-8 and compared without regard to case against each
    // class of the type library.
    const std::string wanted = com::toUtf8(clsid);
    for (const typelib::ClassDef& cls : VocaryUI::tlb::kClasses) {
        if (!typelib::equalsNoCase(wanted, cls.clsid))
            continue;
        com::Ref<com::ClassFactory> factory = VocaryUI::factoryFor(cls.name);
        // A class id that matches but has no factory ends the search, and the class is reported as
        // unavailable.
        if (!factory)
            break;
        *out = factory.detach();
        return com::S_OK;
    }
    return com::CLASS_E_CLASSNOTAVAILABLE;
}

com::HRESULT DllCanUnloadNow()
{
    // Unloading is allowed only while no control of the library is alive; S_FALSE asks the host to
    // keep it loaded.
    return VocaryUI::UserControl::liveControls() == 0 ? com::S_OK : com::S_FALSE;
}

} // extern "C"
