/*
 * The Languages automation object: its properties and methods read and change the process-wide
 * language state held by ProcessState. The language list, command bases and menu popups go to
 * LanguageList and LanguageMenus. A user-language switch goes to SetUserLanguage, and a refresh to
 * RefreshLanguages. The debug and remote-control switches are stored in the process state and
 * passed on to the dictionaries and translators. Changes to the user language and the application
 * name are mirrored and posted to the spy connection's AppProcess first.
 */
#include "VocaryX/Languages.h"

#include "VocaryX/LanguageMenus.h"
#include "VocaryX/LanguageSwitch.h"
#include "VocaryX/ProcessState.h"
#include "interfaces/VocaryX.h"

namespace VocaryX {

namespace {

ProcessState& state() { return ProcessState::instance(); }

// Messages about the process go to its AppProcess, while the debug switch is on.
template <class MakeData>
void postToProcess(SpyCode code, MakeData&& makeData)
{
    // The post is gated on the debug switch as it is at the time of the call.
    SpyLink::post(state().spy().process(), state().debugMessage(), code, std::forward<MakeData>(makeData));
}

} // namespace

Languages::Languages()
{
    // The language list is asked for once before any member reads it, and the spy connection is
    // made when the object is created.
    state().languageList();
    state().spy().EnsureSpyConnection();
}

com::Ref<com::Enumerator> Languages::get__NewEnum() const
{
    // The enumerator walks copies, so changing its items leaves the list as it was.
    return com::make<com::Enumerator>(state().languageList().enumerate());
}

// Positions count from 1; see LanguageList::item for indexes out of range.
com::Ref<Language> Languages::get_Item(int32_t index) const { return state().languageList().item(index); }

int32_t Languages::get_Count() const { return state().languageList().count(); }

int32_t Languages::get_UserLanguage() const { return state().userLanguage(); }

void Languages::put_UserLanguage(int32_t value)
{
    // The spy side hears the new value before the switch runs, so it is told even when a Translate
    // handler changes things during the switch.
    SpyLink::mirror(state().spy().process(), u"UserLanguage", com::Variant(value));
    postToProcess(SpyCode::SwitchLanguage, [&] { return com::Variant(value); });
    // Only the low 16 bits are kept; the full switch runs inside this call.
    SetUserLanguage(value);
}

bool Languages::get_DebugMessage() const { return state().debugMessage(); }

void Languages::put_DebugMessage(bool value)
{
    // The switch is stored in the process state, then passed to each dictionary and translator.
    state().setDebugMessage(value);
    state().dictionaries().copyDebugSwitch(value);
    state().translators().copyDebugSwitch(value);
}

bool Languages::get_RemoteControl() const { return state().remoteControl(); }

void Languages::put_RemoteControl(bool value)
{
    // The switch is stored and passed on in the same way as DebugMessage.
    state().setRemoteControl(value);
    state().dictionaries().copyRemoteControlSwitch(value);
    state().translators().copyRemoteControlSwitch(value);
}

std::u16string Languages::get_Application() const { return state().application(); }

void Languages::put_Application(const std::u16string& value)
{
    // The name is stored before it is mirrored and posted, so the spy side and later reads agree.
    state().setApplication(value);
    SpyLink::mirror(state().spy().process(), u"Application", com::Variant(value));
    postToProcess(SpyCode::Application, [&] { return com::Variant(value); });
}

void Languages::AppendSystemMenu(int32_t hMenu, bool bSep) { VocaryX::AppendSystemMenu(win::HWND(hMenu), bSep); }

void Languages::AppendMenu(int32_t hMenu, int32_t hWnd, bool bSep)
{
    VocaryX::AppendMenu(win::HWND(hMenu), win::HMENU(hWnd), bSep);
}

int32_t Languages::get_MenuCmdID() const { return state().languageList().menuCmdID(); }

void Languages::put_MenuCmdID(int32_t value) { state().languageList().setMenuCmdID(value); }

int32_t Languages::get_SysCmdID() const { return state().languageList().sysCmdID(); }

void Languages::put_SysCmdID(int32_t value) { state().languageList().setSysCmdID(value); }

// Finds the dictionary files again; windows and menus keep their texts, and only Translate is
// raised.
void Languages::Refresh() { RefreshLanguages(); }

const com::MemberTable* Languages::members() const
{
    // Each name with both get and put is a read-write property; _NewEnum, Item and Count can only
    // be read.
    static const com::MemberTable table = com::MemberTableBuilder<Languages>(&tlb::kILanguages)
                                              .get("_NewEnum", &Languages::get__NewEnum)
                                              .get("Item", &Languages::get_Item)
                                              .get("UserLanguage", &Languages::get_UserLanguage)
                                              .put("UserLanguage", &Languages::put_UserLanguage)
                                              .get("DebugMessage", &Languages::get_DebugMessage)
                                              .put("DebugMessage", &Languages::put_DebugMessage)
                                              .get("Application", &Languages::get_Application)
                                              .put("Application", &Languages::put_Application)
                                              .get("RemoteControl", &Languages::get_RemoteControl)
                                              .put("RemoteControl", &Languages::put_RemoteControl)
                                              .get("Count", &Languages::get_Count)
                                              .method("AppendSystemMenu", &Languages::AppendSystemMenu)
                                              .method("AppendMenu", &Languages::AppendMenu)
                                              .get("MenuCmdID", &Languages::get_MenuCmdID)
                                              .put("MenuCmdID", &Languages::put_MenuCmdID)
                                              .get("SysCmdID", &Languages::get_SysCmdID)
                                              .put("SysCmdID", &Languages::put_SysCmdID)
                                              .method("Refresh", &Languages::Refresh)
                                              .build();
    return &table;
}

} // namespace VocaryX
