// Class factories, self-registration of a library's classes in the class registry, and creation of objects
// by ProgID or class id. An in-process class is loaded from its library by absolute path; an out-of-process
// class is started through the activator that the out-of-process layer installs.
#pragma once

#include "interfaces/TypeLib.h"
#include "platform/com/Object.h"

#include <functional>
#include <optional>
#include <string>

namespace com {

using HRESULT = int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_FAIL = int32_t(0x80004005);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = int32_t(0x80040111);
inline constexpr HRESULT SELFREG_E_CLASS = int32_t(0x80040201);

// The error that creation raises when a class cannot be had.
inline constexpr int32_t CannotCreateObject = 429;

class ClassFactory : public Object {
public:
    virtual Ref<Object> CreateInstance() = 0;
};

template <class T>
class FactoryOf : public ClassFactory {
public:
    Ref<Object> CreateInstance() override { return Ref<Object>(make<T>()); }
};

template <class Fn>
class FactoryFn : public ClassFactory {
public:
    explicit FactoryFn(Fn fn) : fn_(std::move(fn)) {}
    Ref<Object> CreateInstance() override { return fn_(); }

private:
    Fn fn_;
};

// The entry points every library exports (extern "C"):
//   HRESULT DllRegisterServer();
//   HRESULT DllUnregisterServer();
//   HRESULT DllGetClassObject(const char16_t* clsid, com::ClassFactory** factory);  // factory AddRef'd
//   HRESULT DllCanUnloadNow();                                                    // S_OK when unloadable
using DllRegisterServerFn = HRESULT (*)();
using DllGetClassObjectFn = HRESULT (*)(const char16_t*, ClassFactory**);
using DllCanUnloadNowFn = HRESULT (*)();
// A library with bitmap resources (a control's pictures) also exports
//   HRESULT DllGetResource(int32_t number, const unsigned char** bytes, size_t* size);  // S_FALSE: none
// which hands out the bytes of a resource (a BMP file) as long as the library stays loaded.
using DllGetResourceFn = HRESULT (*)(int32_t, const unsigned char**, size_t*);

// Where a library or program registers its classes from.
struct ServerLocation {
    std::string path;           // absolute path of the library or program
    bool localServer = false;   // a program started on demand rather than a library loaded in-process
};

// Writes every entry of the library's classes (ProgIDs, class ids, server path, type library); replaces a
// class key that was there before. Returns false when the registry cannot be written.
bool registerLibrary(const typelib::LibraryDef& lib, const ServerLocation& where);
// Removes what registerLibrary wrote.
bool unregisterLibrary(const typelib::LibraryDef& lib);

// The absolute path of the library (or program) that holds the given address.
std::string modulePathOf(const void* address);

// The absolute path of the library (or program) that this is compiled into, for its self-registration.
// The address it asks about is one of the library's own: the address of an exported function would be that
// of the definition the host's symbol lookup picks, another library's DllRegisterServer as soon as the
// host links one.
static inline std::string thisModulePath()
{
    static const char anchor = 0;
    return modulePathOf(&anchor);
}

// The ProgID forms of a class: "Prefix.Class.1" and "Prefix.Class".
std::u16string versionedProgID(const typelib::LibraryDef& lib, const typelib::ClassDef& cls);
std::u16string independentProgID(const typelib::LibraryDef& lib, const typelib::ClassDef& cls);

// The class id that a ProgID names (through "CurVer" when it is version-independent).
std::optional<std::u16string> clsidFromProgID(std::u16string_view progId);

// Creates an object from a ProgID or a class id in braces; raises 429 when it cannot.
Ref<Object> createObject(std::u16string_view progIdOrClsid);

// Starts or reaches the program behind an out-of-process class.
using LocalActivator = std::function<Ref<Object>(const std::u16string& clsid, const std::string& serverPath)>;
void setLocalActivator(LocalActivator activator);

// The bytes of resource `number` of the library at `path` (absolute), as "ToolboxBitmap32" names one;
// empty when the library cannot be loaded or has no such resource.
std::string libraryResource(const std::string& path, int32_t number);

// Unloads the libraries whose DllCanUnloadNow says they may go.
void freeUnusedLibraries();

} // namespace com
