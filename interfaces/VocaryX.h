// Type library VOCARYX: the run-time translation component. Interfaces, classes, dispatch ids, and the
// codes of the messages and commands that cross the link to the spy server.
#pragma once

#include "interfaces/TypeLib.h"

#include <cstdint>

namespace VocaryX::tlb {

using typelib::Get;
using typelib::Method;
using typelib::Put;

// _NewEnum at DISPID_NEWENUM lets a host walk the languages with For Each, and Item at
// DISPID_VALUE is the default member. The remaining members take ids 1 to 10 in slot order.
inline constexpr typelib::MemberDef kILanguagesMembers[] = {
    {"_NewEnum", typelib::DISPID_NEWENUM, Get},
    {"Item", typelib::DISPID_VALUE, Get},
    {"UserLanguage", 1, Get | Put},
    {"DebugMessage", 2, Get | Put},
    {"Application", 3, Get | Put},
    {"RemoteControl", 4, Get | Put},
    {"Count", 5, Get},
    {"AppendSystemMenu", 6, Method},
    {"AppendMenu", 7, Method},
    {"MenuCmdID", 8, Get | Put},
    {"SysCmdID", 9, Get | Put},
    {"Refresh", 10, Method},
};
inline constexpr typelib::InterfaceDef kILanguages{"ILanguages", "{B61083A3-1F2B-452F-B177-63AC7179C4A7}",
                                                  kILanguagesMembers};

// The ids skip 2: LangID is 1, NativeName 3 and Name 4.
inline constexpr typelib::MemberDef kILanguageMembers[] = {
    {"LangID", 1, Get | Put},
    {"NativeName", 3, Get | Put},
    {"Name", 4, Get | Put},
};
inline constexpr typelib::InterfaceDef kILanguage{"ILanguage", "{7E23F8C5-0AEB-4076-9093-E35B90DE3CE1}",
                                                 kILanguageMembers};

// Nothing raises it; it exists so that the class describes an event interface.
inline constexpr typelib::InterfaceDef kILanguageEvents{"ILanguageEvents", "{BCA12FBF-FBE4-4895-8351-1870CBEE0737}",
                                                       {}, true};

// The ids run from 1 to 4, then jump to 11 for Text.
inline constexpr typelib::MemberDef kIDictionaryMembers[] = {
    {"ProjectGUID", 1, Get | Put},
    {"DictionaryFile", 2, Get | Put},
    {"Load", 3, Method},
    {"Description", 4, Get | Put},
    {"Text", 11, Get | Put},
};
inline constexpr typelib::InterfaceDef kIDictionary{"IDictionary", "{A49F9317-EF94-4E16-B6A0-5F895E80941E}",
                                                   kIDictionaryMembers};

inline constexpr typelib::MemberDef kIDictionaryEventsMembers[] = {
    {"Update", 1, Method},
};
inline constexpr typelib::InterfaceDef kIDictionaryEvents{
    "IDictionaryEvents", "{81190968-8666-4803-B7BD-BB8A068C8F7B}", kIDictionaryEventsMembers, true};

// Text at DISPID_VALUE is the read-only default member. The register, unregister and translate
// methods come as menu and window pairs at ids 4 to 9, followed by the two TranslateAll methods
// and Find.
inline constexpr typelib::MemberDef kITranslatorMembers[] = {
    {"Text", typelib::DISPID_VALUE, Get},
    {"VolumeGUID", 1, Get | Put},
    {"Description", 2, Get | Put},
    {"LangID", 3, Get | Put},
    {"RegisterMenu", 4, Method},
    {"UnregisterMenu", 5, Method},
    {"TranslateMenu", 6, Method},
    {"RegisterWindow", 7, Method},
    {"UnregisterWindow", 8, Method},
    {"TranslateWindow", 9, Method},
    {"TranslateAllMenu", 10, Method},
    {"TranslateAllWindow", 11, Method},
    {"Find", 12, Method},
};
inline constexpr typelib::InterfaceDef kITranslator{"ITranslator", "{0A43D1D8-64DE-45CA-A8BA-E45FC82ADEFD}",
                                                   kITranslatorMembers};

inline constexpr typelib::MemberDef kITranslatorEventsMembers[] = {
    {"Translate", 1, Method},
};
inline constexpr typelib::InterfaceDef kITranslatorEvents{
    "ITranslatorEvents", "{3BA3B288-2B46-45D6-9B53-69F1306CE8E0}", kITranslatorEventsMembers, true};

// The library has seven interfaces. ILanguages is the only main interface without an event
// interface, which is why its classes pass nullptr for one.
inline constexpr const typelib::InterfaceDef* kInterfaces[] = {
    &kILanguages, &kILanguage,         &kILanguageEvents,   &kIDictionary,
    &kIDictionaryEvents, &kITranslator, &kITranslatorEvents,
};

// Toolbox bitmaps of the controls (resource numbers).
inline constexpr int kTranslatorToolboxBitmap = 203;
inline constexpr int kDictionaryToolboxBitmap = 122;
inline constexpr int kLanguagesToolboxBitmap = 124;

// Each of the first three classes has an x-prefixed control counterpart with the same interfaces,
// apartment-threaded and with a toolbox bitmap. Language is the only class here with both trailing
// flags false, and the only non-control class not registered as Both.
inline constexpr typelib::ClassDef kClasses[] = {
    {"Languages", "{12421E7D-1008-4051-867F-13CF87A35DB1}", "Languages Class", typelib::Threading::Both,
     &kILanguages, nullptr, false, true},
    {"Translator", "{3A812747-25C4-4E82-ACA3-164AAB805897}", "Translator Class", typelib::Threading::Both,
     &kITranslator, &kITranslatorEvents, false, true},
    {"Dictionary", "{9D84BC75-92AC-43E9-8426-76DC8CCFF43F}", "Dictionary Class", typelib::Threading::Both,
     &kIDictionary, &kIDictionaryEvents, false, true},
    {"Language", "{DA63A887-5D9B-46C4-8A80-CA515A0ACFFE}", "Language Class", typelib::Threading::Apartment,
     &kILanguage, &kILanguageEvents, false, false},
    {"xTranslator", "{FF54BCDE-BD6F-40EB-A4BF-6ECFBCC884F5}", "xTranslator Control", typelib::Threading::Apartment,
     &kITranslator, &kITranslatorEvents, true, true, kTranslatorToolboxBitmap},
    {"xDictionary", "{A0379149-8893-4243-83CF-DF7C7503084C}", "xDictionary Control", typelib::Threading::Apartment,
     &kIDictionary, &kIDictionaryEvents, true, true, kDictionaryToolboxBitmap},
    {"xLanguages", "{63A5838A-78C3-4E3D-8C30-7071C03DBE24}", "xLanguages Control", typelib::Threading::Apartment,
     &kILanguages, nullptr, true, true, kLanguagesToolboxBitmap},
};

// The library is registered like VocaryUI: major version 1 gives the ".1" ProgID suffix, and
// version 1.0 with locale 1033 shapes the TypeLib key.
inline constexpr typelib::LibraryDef kLibrary{"VOCARYX", "VocaryX", "{B1EC50B7-34A4-4951-AEB2-74338FF4B612}",
                                              1, 0, 1033, kInterfaces, kClasses};

} // namespace VocaryX::tlb

namespace VocaryX {

// Codes of the messages a host posts to its spy objects (element 0 of a SpyMessage). Codes marked
// "never posted" are reserved for the spy server's own log entries.
enum class SpyCode : int32_t {
    // Going by the names, the codes fall in three runs: 128 to 132 for the process, 144 to 151 for
    // a dictionary, and 160 to 166 for a translator. The integer value is what travels in element
    // 0.
    ProcessStartup = 128,  // never posted
    ProcessShutDown = 129, // never posted
    ProcessID = 130,       // never posted
    Application = 131,
    SwitchLanguage = 132,
    DictionaryStartUp = 144, // never posted
    DictionaryShutDown = 145,
    ProjectGUID = 146,
    ProjectName = 147,
    DictionaryFile = 148,
    DictionaryRead = 149,
    DictionaryWrite = 150,
    Load = 151,
    TranslatorStartUp = 160, // never posted
    TranslatorShutDown = 161,
    VolumeGUID = 162,
    TranslatorName = 163,
    TranslatorRead = 164,
    TranslatorWrite = 165, // never posted
    ChangeLangID = 166,
};

// Codes of the commands the studio sends through the spy server (element 0 of a RemoteCommandPacket).
enum class RemoteCommandCode : int32_t {
    // Each group starts at a multiple of 16: process queries from 0, process actions from 16,
    // dictionary queries from 32, Reload at 48, translator queries from 64 and FireTranslate at
    // 81.
    ProcessAlive = 0,
    ProcessID = 1,
    Application = 2,
    DictionaryCount = 3,
    VolumeCount = 4,
    TranslatorCount = 5,
    CurrentLanguage = 6,
    LanguageCount = 7,
    ChangeUserLanguage = 16,
    Refresh = 17,
    DictionaryAlive = 32,
    DictionaryProjectGUID = 33,
    DictionaryName = 34,
    DictionaryVolumeCount = 35,
    DictionaryLanguageCount = 36,
    DictionaryFile = 37,
    DictionaryFileCount = 38,
    Reload = 48,
    TranslatorAlive = 64,
    TranslatorVolumeGUID = 65,
    TranslatorName = 66,
    FireTranslate = 81,
};

// Element positions of the three arrays that cross the spy link.
namespace SpyMessageField {
// A spy message has five elements, but only the first three, Code, Data and Sender, are named
// here.
inline constexpr int Code = 0, Data = 1, Sender = 2, Size = 5;
}
namespace TextLookupField {
// A text lookup fills all five elements: the key, the volume, the language, a success flag and the
// string.
inline constexpr int Key = 0, VolumeGUID = 1, LangID = 2, Success = 3, String = 4, Size = 5;
}
namespace RemoteCommandField {
// A remote command has four elements: the command code, its argument, a status and the result.
inline constexpr int Command = 0, Argument = 1, Status = 2, Result = 3, Size = 4;
}

// Language ids with a meaning of their own in UserLanguage.
inline constexpr uint16_t kUserDefaultLanguage = 0;
inline constexpr uint16_t kAllLanguages = 0xFFFF;

} // namespace VocaryX
