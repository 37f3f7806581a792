/*
 * Registers a type library's classes in the registry, resolves ProgIDs and creates objects through
 * dlopen. registerLibrary writes ProgID, CLSID, TypeLib and Interface keys for each class and
 * interface of a LibraryDef, and unregisterLibrary deletes those trees. createObject turns a
 * ProgID into a class id through CurVer. It then either loads the InprocServer32 library and asks
 * its DllGetClassObject for a factory, or hands the LocalServer32 path to the installed activator.
 * Library handles live in one process-wide cache, guarded by loadMutex, which libraryResource
 * shares and freeUnusedLibraries empties.
 */
#include "platform/com/Activation.h"

#include "platform/com/Error.h"
#include "platform/com/Guid.h"
#include "platform/com/Registry.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

namespace com {

namespace {

// These are component category keys, created under Implemented Categories for a class with
// safeForScripting set.
const std::u16string kScripting = u"{7DD95801-9882-11CF-9FA9-00AA006C42C4}";
const std::u16string kInitializing = u"{7DD95802-9882-11CF-9FA9-00AA006C42C4}";

std::u16string u16(std::string_view s) { return fromUtf8(s); }

// Any value other than Both or Free, Apartment included, registers as "Apartment".
std::u16string threadingName(typelib::Threading t)
{
    switch (t) {
    case typelib::Threading::Both:
        return u"Both";
    case typelib::Threading::Free:
        return u"Free";
    default:
        return u"Apartment";
    }
}

// For both libraries this gives "1.0". It names the TypeLib key and fills the Interface and
// Control Version values.
std::u16string versionText(const typelib::LibraryDef& lib)
{
    return fromUtf8(std::to_string(lib.majorVersion) + "." + std::to_string(lib.minorVersion));
}

struct Loaded {
    void* handle = nullptr;
};

std::mutex loadMutex;
// Handles are keyed by the exact path string, so two spellings of one file get separate entries.
std::map<std::string, Loaded> loadedLibraries;
LocalActivator localActivator;

// Every creation failure ends here with error 429; since the function is noreturn, callers need no
// return after it.
[[noreturn]] void cannotCreate()
{
    raise(CannotCreateObject, u"ActiveX component can't create object");
}

// A path that was loaded before returns its cached handle, so dlopen runs once per path and the
// single dlclose in freeUnusedLibraries balances it. A failed dlopen is not cached and is tried
// again on the next call.
void* loadLibrary(const std::string& path)
{
    // Only absolute paths: a relative one would depend on the working directory.
    if (path.empty() || path.front() != '/')
        return nullptr;
    std::lock_guard lock(loadMutex);
    auto it = loadedLibraries.find(path);
    if (it != loadedLibraries.end())
        return it->second.handle;
    // RTLD_NOW resolves every symbol at load, so a library with unresolved symbols fails here
    // rather than at a later call. RTLD_LOCAL keeps its symbols out of the global scope, which is
    // why entry points are found with dlsym on this handle.
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (h)
        loadedLibraries[path].handle = h;
    return h;
}

} // namespace

// For LangCombo this gives "VocaryUI.LangCombo.1": the independent form plus the major version.
std::u16string versionedProgID(const typelib::LibraryDef& lib, const typelib::ClassDef& cls)
{
    return independentProgID(lib, cls) + u"." + fromUtf8(std::to_string(lib.majorVersion));
}

std::u16string independentProgID(const typelib::LibraryDef& lib, const typelib::ClassDef& cls)
{
    return u16(lib.progIdPrefix) + u"." + u16(cls.name);
}

bool registerLibrary(const typelib::LibraryDef& lib, const ServerLocation& where)
{
    const std::u16string path = fromUtf8(where.path);
    const std::u16string libid = u16(lib.libid);
    bool ok = true;
    // setValue is evaluated before ok, so every write is still attempted after one has failed; ok
    // only records that some write failed.
    auto set = [&ok](const std::u16string& key, const std::u16string& name, const std::u16string& value) {
        ok = Registry::setValue(key, name, value) && ok;
    };
    for (const typelib::ClassDef& cls : lib.classes) {
        const std::u16string desc = u16(cls.description);
        const std::u16string clsid = u16(cls.clsid);
        const std::u16string ver = versionedProgID(lib, cls);
        const std::u16string indep = independentProgID(lib, cls);

        set(ver, u"", desc);
        set(ver + u"\\CLSID", u"", clsid);
        set(indep, u"", desc);
        set(indep + u"\\CLSID", u"", clsid);
        set(indep + u"\\CurVer", u"", ver);

        const std::u16string key = u"CLSID\\" + clsid;
        // Clearing the class key first drops entries left by an earlier registration, such as an
        // InprocServer32 value when the class now registers as a local server.
        Registry::deleteTree(key);
        set(key, u"", desc);
        set(key + u"\\ProgID", u"", ver);
        set(key + u"\\VersionIndependentProgID", u"", indep);
        ok = Registry::createKey(key + u"\\Programmable") && ok;
        // A local server gets only its path; ThreadingModel is written for in-process libraries
        // only.
        if (where.localServer) {
            set(key + u"\\LocalServer32", u"", path);
        } else {
            set(key + u"\\InprocServer32", u"", path);
            set(key + u"\\InprocServer32", u"ThreadingModel", threadingName(cls.threading));
        }
        set(key + u"\\TypeLib", u"", libid);
        if (cls.safeForScripting) {
            ok = Registry::createKey(key + u"\\Implemented Categories\\" + kScripting) && ok;
            ok = Registry::createKey(key + u"\\Implemented Categories\\" + kInitializing) && ok;
        }
        // Control classes also get a ToolboxBitmap32 value such as "<path>, 203" for xTranslator,
        // which names the resource that libraryResource reads.
        if (cls.control) {
            ok = Registry::createKey(key + u"\\Control") && ok;
            ok = Registry::createKey(key + u"\\Insertable") && ok;
            set(key + u"\\ToolboxBitmap32", u"", path + u", " + fromUtf8(std::to_string(cls.toolboxBitmap)));
            set(key + u"\\MiscStatus", u"", u"0");
            set(key + u"\\MiscStatus\\1", u"", u"132497");
            set(key + u"\\Version", u"", versionText(lib));
        }
    }
    // The type library and the interfaces it describes.
    const std::u16string tlb = u"TypeLib\\" + libid + u"\\" + versionText(lib);
    // Only this version's key is cleared; other versions under TypeLib\{libid} stay as they are.
    Registry::deleteTree(tlb);
    set(tlb, u"", u16(lib.name));
    set(tlb + u"\\" + fromUtf8(std::to_string(lib.lcid)) + u"\\linux", u"", path);
    set(tlb + u"\\FLAGS", u"", u"0");
    // Each interface key points back at the library id and version, so its description can be
    // found from the interface id alone.
    for (const typelib::InterfaceDef* iface : lib.interfaces) {
        const std::u16string key = u"Interface\\" + u16(iface->iid);
        set(key, u"", u16(iface->name));
        set(key + u"\\TypeLib", u"", libid);
        set(key + u"\\TypeLib", u"Version", versionText(lib));
    }
    return ok;
}

// This returns true whatever deleteTree reports. It removes the whole TypeLib\{libid} tree, every
// version included.
bool unregisterLibrary(const typelib::LibraryDef& lib)
{
    for (const typelib::ClassDef& cls : lib.classes) {
        Registry::deleteTree(versionedProgID(lib, cls));
        Registry::deleteTree(independentProgID(lib, cls));
        Registry::deleteTree(u"CLSID\\" + u16(cls.clsid));
    }
    for (const typelib::InterfaceDef* iface : lib.interfaces)
        Registry::deleteTree(u"Interface\\" + u16(iface->iid));
    Registry::deleteTree(u"TypeLib\\" + u16(lib.libid));
    return true;
}

std::string modulePathOf(const void* address)
{
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname)
        return {};
    std::string p = info.dli_fname;
    // readlink does not terminate the text, so exactly n bytes are taken. If it fails, the
    // relative name is returned unchanged.
    if (!p.empty() && p.front() != '/') {
        // The main program reports the name it was started with; its absolute path is in /proc.
        char buf[4096];
        ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
        if (n > 0)
            p.assign(buf, size_t(n));
    }
    return p;
}

// For "VocaryUI.LangCombo", CurVer gives "VocaryUI.LangCombo.1", whose CLSID value is the class
// id. A versioned ProgID has no CurVer key and is looked up directly.
std::optional<std::u16string> clsidFromProgID(std::u16string_view progId)
{
    std::u16string name(progId);
    if (auto cur = Registry::value(name + u"\\CurVer"))
        name = *cur;
    return Registry::value(name + u"\\CLSID");
}

Ref<Object> createObject(std::u16string_view progIdOrClsid)
{
    std::u16string clsid(progIdOrClsid);
    // A string that parses as a class id is used as it stands; anything else is treated as a
    // ProgID.
    if (!Guid::parse(clsid)) {
        auto found = clsidFromProgID(progIdOrClsid);
        if (!found)
            cannotCreate();
        clsid = *found;
    }
    const std::u16string key = u"CLSID\\" + clsid;
    // InprocServer32 is tried before LocalServer32, so a class with both keys loads in-process.
    if (auto inproc = Registry::value(key + u"\\InprocServer32")) {
        void* h = loadLibrary(toUtf8(*inproc));
        if (!h)
            cannotCreate();
        auto get = reinterpret_cast<DllGetClassObjectFn>(dlsym(h, "DllGetClassObject"));
        ClassFactory* raw = nullptr;
        if (!get || get(clsid.c_str(), &raw) != S_OK || !raw)
            cannotCreate();
        Ref<ClassFactory> factory = Ref<ClassFactory>::adopt(raw);
        Ref<Object> obj = factory->CreateInstance();
        if (!obj)
            cannotCreate();
        return obj;
    }
    if (auto local = Registry::value(key + u"\\LocalServer32")) {
        if (!localActivator)
            cannotCreate();
        // The activator receives the class id and the LocalServer32 path, converted to UTF-8.
        Ref<Object> obj = localActivator(clsid, toUtf8(*local));
        if (!obj)
            cannotCreate();
        return obj;
    }
    cannotCreate();
}

// The bytes are copied into the returned string, so it stays valid after the library is unloaded.
// S_FALSE, meaning there is no such resource, also yields an empty string.
std::string libraryResource(const std::string& path, int32_t number)
{
    void* h = loadLibrary(path);
    if (!h)
        return {};
    auto get = reinterpret_cast<DllGetResourceFn>(dlsym(h, "DllGetResource"));
    const unsigned char* bytes = nullptr;
    size_t size = 0;
    if (!get || get(number, &bytes, &size) != S_OK || !bytes)
        return {};
    return std::string(reinterpret_cast<const char*>(bytes), size);
}

// This replaces any earlier activator. While none is set, creating a local-server class raises
// 429.
void setLocalActivator(LocalActivator activator) { localActivator = std::move(activator); }

void freeUnusedLibraries()
{
    std::lock_guard lock(loadMutex);
    // erase returns the next iterator, so the loop advances by itself only in the else branch. A
    // library that exports no DllCanUnloadNow is never unloaded.
    for (auto it = loadedLibraries.begin(); it != loadedLibraries.end();) {
        auto canUnload = reinterpret_cast<DllCanUnloadNowFn>(dlsym(it->second.handle, "DllCanUnloadNow"));
        if (canUnload && canUnload() == S_OK) {
            dlclose(it->second.handle);
            it = loadedLibraries.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace com
