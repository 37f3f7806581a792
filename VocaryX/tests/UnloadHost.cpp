// A host that loads the run-time component by path, uses it, and unloads it again, then checks that what
// it left behind still works. It links nothing of the component, so the unload is real. Run by the module
// tests: UnloadHost <library> <class registry file>; exit 0 and "ok" when every check held.
#include "platform/com/Activation.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Error.h"
#include "platform/com/Registry.h"
#include "platform/win/MemoryWindowSystem.h"
#include "platform/win/ScopedWindowSystem.h"
#include "platform/win/WinApi.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>

namespace {

int failures = 0;

void check(bool ok, const char* what)
{
    if (!ok) {
        std::printf("failed: %s\n", what);
        ++failures;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::printf("usage: UnloadHost <library> <registry>\n");
        return 2;
    }
    const std::string library = argv[1];
    com::Registry::setPath(argv[2]);
    win::MemoryWindowSystem windows;
    win::ScopedWindowSystem scope(windows);

    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::printf("cannot load: %s\n", dlerror());
        return 2;
    }
    auto canUnload = reinterpret_cast<com::DllCanUnloadNowFn>(dlsym(handle, "DllCanUnloadNow"));
    auto reg = reinterpret_cast<com::DllRegisterServerFn>(dlsym(handle, "DllRegisterServer"));
    check(reg && canUnload, "entry points exported");
    if (!reg || !canUnload)
        return 1;
    check(reg() == com::S_OK, "registers");

    int ownCalls = 0;
    const win::WndProc own([&ownCalls](win::HWND, win::UINT, win::WPARAM, win::LPARAM) -> win::LRESULT {
        ++ownCalls;
        return 7;
    });
    const win::HWND form = windows.createWindow(0, "Form", "Frame", own);

    try {
        com::Ref<com::Object> languages = com::createObject(u"VocaryX.Languages");
        // The state of a freshly loaded library.
        check(com::getProperty(*languages, u"UserLanguage").toI4() == 0xFFFF, "UserLanguage starts at 0xFFFF");
        check(com::getProperty(*languages, u"DebugMessage").toBool(), "DebugMessage starts on");
        check(com::getProperty(*languages, u"RemoteControl").toBool(), "RemoteControl starts on");
        check(com::getProperty(*languages, u"Application").toString().empty(), "Application starts empty");
        check(com::getProperty(*languages, u"Count").toI4() == 0, "no languages listed");

        com::callMethod(*languages, u"AppendSystemMenu", {com::Variant(int32_t(form)), com::Variant(false)});
        check(!(win::GetWindowProc(form) == own), "the window is subclassed");

        com::Ref<com::Object> translator = com::createObject(u"VocaryX.xTranslator");
        com::putProperty(*translator, u"VolumeGUID", com::Variant(u"{FORM1}"));
        com::Ref<com::Object> dictionary = com::createObject(u"VocaryX.Dictionary");
        com::putProperty(*dictionary, u"Text", com::Variant(u"Hallo"),
                         {com::Variant(u"KEY"), com::Variant(u"{FORM1}"), com::Variant(int32_t(1031))});
        check(canUnload() == com::S_FALSE, "objects alive keep the library");
    } catch (const com::Error& e) {
        std::printf("failed: error %d\n", e.number());
        return 1;
    }
    check(canUnload() == com::S_OK, "no object left lets the library go");

    com::freeUnusedLibraries();
    dlclose(handle);
    check(dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD) == nullptr, "the library is unloaded");

    // The component brought the out-of-process layer along; creating an out-of-process class must still
    // fail cleanly (the program named here does not exist) rather than call into code that left.
    const std::u16string remote = u"CLSID\\{0B5E64C2-7A1D-4C36-9E1F-5D2B8A7C3E91}";
    com::Registry::setValue(remote + u"\\LocalServer32", u"", u"/nonexistent/VocaryUnloadProbe");
    int number = 0;
    try {
        com::createObject(u"{0B5E64C2-7A1D-4C36-9E1F-5D2B8A7C3E91}");
    } catch (const com::Error& e) {
        number = e.number();
    }
    check(number != 0, "out-of-process creation fails cleanly after the unload");

    check(win::GetWindowProc(form) == own, "the window has its own procedure back");
    check(win::SendMessage(form, win::WM_COMMAND, 1, 0) == 7 && ownCalls == 1, "the window still works");
    check(win::DestroyWindow(form), "the window can be destroyed");

    if (failures == 0)
        std::printf("ok\n");
    return failures == 0 ? 0 : 1;
}
