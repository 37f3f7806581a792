// What a host program uses of the run-time component: its objects created by their class from the class
// registry (the library is loaded from where it registered itself) and driven late, member by member
// through the dispatch ids of its type library. Each handle below holds one object through one interface
// of the library and gives that interface's members their C++ types; events reach a host through the
// object's late-bound subscribers.
#pragma once

#include "interfaces/VocaryX.h"
#include "platform/com/Activation.h"
#include "platform/com/Control.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Error.h"
#include "platform/com/Event.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace VocaryX {

// Creates an object of one of the library's classes ("xTranslator", "Languages", ...) by its class id;
// raises 429 when the class is not registered or cannot be had.
inline com::Ref<com::Object> createInstance(std::string_view className)
{
    const typelib::ClassDef* cls = tlb::kLibrary.findClass(className);
    if (!cls)
        com::raise(com::CannotCreateObject, u"ActiveX component can't create object", u"VocaryX");
    return com::createObject(com::fromUtf8(cls->clsid));
}

// One object of the component reached through interface Iface (and its events through Events).
template <const typelib::InterfaceDef& Iface, const typelib::InterfaceDef* Events = nullptr>
class Handle {
public:
    Handle() = default;
    explicit Handle(com::Ref<com::Object> object) : object_(std::move(object)) {}

    com::Object* get() const { return object_.get(); }
    const com::Ref<com::Object>& object() const { return object_; }
    explicit operator bool() const { return bool(object_); }

    // The object as a control its host places and restores; raises 13 when it is no control.
    com::Control& control() const
    {
        auto* control = dynamic_cast<com::Control*>(object_.get());
        if (!control)
            com::raise(com::err::TypeMismatch, u"Type mismatch", u"VocaryX");
        return *control;
    }

protected:
    com::Variant call(std::string_view member, uint8_t kind, com::Args args = {}) const
    {
        return com::invoke(*object_, Iface.find(member)->dispid, kind, args);
    }
    template <class T>
    T read(std::string_view member, com::Args args = {}) const
    {
        return com::fromVariant<T>(call(member, typelib::Get, std::move(args)));
    }
    void write(std::string_view member, com::Args args) const { call(member, typelib::Put, std::move(args)); }

    // Hears the event `name` of the object's event interface (for handles over an interface with events).
    com::Connection on(std::string_view name, std::function<void()> handler) const
    {
        const int32_t dispid = Events->find(name)->dispid;
        return object_->eventHub().connect([dispid, handler = std::move(handler)](int32_t raised, com::Args&) {
            if (raised == dispid)
                handler();
        });
    }

private:
    com::Ref<com::Object> object_;
};

// A translator (classes "Translator" and "xTranslator").
class ITranslatorPtr : public Handle<tlb::kITranslator, &tlb::kITranslatorEvents> {
public:
    using Handle::Handle;

    std::u16string get_Text(const std::u16string& key) const { return read<std::u16string>("Text", {key}); }
    // The text of key in value when key stands in the translator's section of the current language.
    bool Find(const std::u16string& key, std::u16string& value) const
    {
        com::Variant found{key};
        const bool ok = call("Find", typelib::Method, {com::Variant(key), com::Variant::byRef(&found)}).toBool();
        value = found.toString();
        return ok;
    }

    std::u16string get_VolumeGUID() const { return read<std::u16string>("VolumeGUID"); }
    void put_VolumeGUID(const std::u16string& value) const { write("VolumeGUID", {value}); }
    std::u16string get_Description() const { return read<std::u16string>("Description"); }
    void put_Description(const std::u16string& value) const { write("Description", {value}); }
    int32_t get_LangID() const { return read<int32_t>("LangID"); }
    void put_LangID(int32_t value) const { write("LangID", {value}); }

    bool RegisterWindow(int32_t hWnd, bool bTranslate) const
    {
        return call("RegisterWindow", typelib::Method, {hWnd, bTranslate}).toBool();
    }
    bool UnregisterWindow(int32_t hWnd) const { return call("UnregisterWindow", typelib::Method, {hWnd}).toBool(); }
    bool TranslateWindow(int32_t hWnd) const { return call("TranslateWindow", typelib::Method, {hWnd}).toBool(); }
    bool RegisterMenu(int32_t hMenu, int32_t hWnd, bool bTranslate) const
    {
        return call("RegisterMenu", typelib::Method, {hMenu, hWnd, bTranslate}).toBool();
    }
    bool UnregisterMenu(int32_t hMenu) const { return call("UnregisterMenu", typelib::Method, {hMenu}).toBool(); }
    bool TranslateMenu(int32_t hMenu) const { return call("TranslateMenu", typelib::Method, {hMenu}).toBool(); }
    void TranslateAllMenu() const { call("TranslateAllMenu", typelib::Method); }
    void TranslateAllWindow() const { call("TranslateAllWindow", typelib::Method); }

    // The Translate event: the language changed, texts the translator does not manage are the host's.
    com::Connection onTranslate(std::function<void()> handler) const { return on("Translate", std::move(handler)); }
};

// A dictionary (classes "Dictionary" and "xDictionary").
class IDictionaryPtr : public Handle<tlb::kIDictionary, &tlb::kIDictionaryEvents> {
public:
    using Handle::Handle;

    std::u16string get_ProjectGUID() const { return read<std::u16string>("ProjectGUID"); }
    void put_ProjectGUID(const std::u16string& value) const { write("ProjectGUID", {value}); }
    std::u16string get_DictionaryFile() const { return read<std::u16string>("DictionaryFile"); }
    void put_DictionaryFile(const std::u16string& value) const { write("DictionaryFile", {value}); }
    std::u16string get_Description() const { return read<std::u16string>("Description"); }
    void put_Description(const std::u16string& value) const { write("Description", {value}); }

    void Load() const { call("Load", typelib::Method); }

    std::u16string get_Text(const std::u16string& key, const std::u16string& guid, int32_t langID) const
    {
        return read<std::u16string>("Text", {key, guid, langID});
    }
    void put_Text(const std::u16string& key, const std::u16string& guid, int32_t langID,
                  const std::u16string& text) const
    {
        write("Text", {key, guid, langID, text});
    }

    // The Update event: the dictionary was (re)loaded.
    com::Connection onUpdate(std::function<void()> handler) const { return on("Update", std::move(handler)); }
};

// One language of the language list.
class ILanguagePtr : public Handle<tlb::kILanguage> {
public:
    using Handle::Handle;

    int32_t get_LangID() const { return read<int32_t>("LangID"); }
    std::u16string get_NativeName() const { return read<std::u16string>("NativeName"); }
    std::u16string get_Name() const { return read<std::u16string>("Name"); }
};

// The process-wide language settings (classes "Languages" and "xLanguages").
class ILanguagesPtr : public Handle<tlb::kILanguages> {
public:
    using Handle::Handle;

    int32_t get_Count() const { return read<int32_t>("Count"); }
    // The language at position index (from 1); a null handle past the end.
    ILanguagePtr get_Item(int32_t index) const { return ILanguagePtr(read<com::Ref<com::Object>>("Item", {index})); }

    int32_t get_UserLanguage() const { return read<int32_t>("UserLanguage"); }
    void put_UserLanguage(int32_t value) const { write("UserLanguage", {value}); }
    bool get_DebugMessage() const { return read<bool>("DebugMessage"); }
    void put_DebugMessage(bool value) const { write("DebugMessage", {value}); }
    bool get_RemoteControl() const { return read<bool>("RemoteControl"); }
    void put_RemoteControl(bool value) const { write("RemoteControl", {value}); }
    std::u16string get_Application() const { return read<std::u16string>("Application"); }
    void put_Application(const std::u16string& value) const { write("Application", {value}); }

    void AppendSystemMenu(int32_t hMenu, bool bSep) const { call("AppendSystemMenu", typelib::Method, {hMenu, bSep}); }
    void AppendMenu(int32_t hMenu, int32_t hWnd, bool bSep) const
    {
        call("AppendMenu", typelib::Method, {hMenu, hWnd, bSep});
    }
    int32_t get_MenuCmdID() const { return read<int32_t>("MenuCmdID"); }
    void put_MenuCmdID(int32_t value) const { write("MenuCmdID", {value}); }
    int32_t get_SysCmdID() const { return read<int32_t>("SysCmdID"); }
    void put_SysCmdID(int32_t value) const { write("SysCmdID", {value}); }
    void Refresh() const { call("Refresh", typelib::Method); }
};

} // namespace VocaryX
