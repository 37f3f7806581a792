// The library's entry points: self-registration of SwitchCtrl, its class factory, and whether the library
// may be unloaded.
#include "VocaryDemoControl/SwitchCtrl.h"
#include "interfaces/VocaryDemoControl.h"
#include "platform/com/Activation.h"

#include <string>

extern "C" {

__attribute__((visibility("default"))) com::HRESULT DllRegisterServer()
{
    return com::registerLibrary(VocaryDemoControl::tlb::kLibrary, {com::thisModulePath()}) ? com::S_OK
                                                                                          : com::SELFREG_E_CLASS;
}

__attribute__((visibility("default"))) com::HRESULT DllUnregisterServer()
{
    return com::unregisterLibrary(VocaryDemoControl::tlb::kLibrary) ? com::S_OK : com::E_FAIL;
}

__attribute__((visibility("default"))) com::HRESULT DllGetClassObject(const char16_t* clsid,
                                                                      com::ClassFactory** out)
{
    if (!clsid || !out)
        return com::E_FAIL;
    *out = nullptr;
    // Class ids are the same in either letter case.
    if (!typelib::equalsNoCase(com::toUtf8(clsid), VocaryDemoControl::SwitchCtrl::classDef().clsid))
        return com::CLASS_E_CLASSNOTAVAILABLE;
    *out = com::make<com::FactoryOf<VocaryDemoControl::SwitchCtrl>>().detach();
    return com::S_OK;
}

// A library of Qt widgets stays loaded: their meta-objects may be looked at after the last control went.
__attribute__((visibility("default"))) com::HRESULT DllCanUnloadNow()
{
    return com::S_FALSE;
}
}
