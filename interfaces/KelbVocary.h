// Type library KelbVocary: the multilingual text objects. Interfaces, classes, ProgIDs and dispatch ids.
//
// Members keep the dispatch ids that the Visual Basic compiler gives a class module's members: a property
// 0x68030000 and a method 0x60030000, plus the member's slot in its interface. The default members
// (`Alias` of a language, `Item` of a set, `Text` of a text) are 0 and the enumerators -4. Events are
// numbered from 1 in the order of their interface.
#pragma once

#include "interfaces/TypeLib.h"

#include <cstdint>
#include <string_view>

namespace KelbVocary::tlb {

using typelib::Get;
using typelib::Method;
using typelib::Put;
using typelib::PutRef;

using typelib::propertyId;
using typelib::methodId;

// The 1.0 here matches the two numbers 1 and 0 passed to kLibrary at the end of the file.
inline constexpr std::string_view kHelpText = "Kelbworks Multi-Language Object 1.0";

// ---- Language ----------------------------------------------------------------------------------------

inline constexpr typelib::MemberDef kLanguageMembers[] = {
    {"Assign", methodId(0), Method},
    {"Index", propertyId(1), Get},
    {"Clone", methodId(2), Method},
    {"Languages", propertyId(3), Get},
    {"Default", propertyId(4), Get | Put},
    {"ID", propertyId(5), Get},
    {"LangID", propertyId(6), Get},
    {"CodePage", propertyId(7), Get},
    {"Name", propertyId(8), Get},
    {"NativeName", propertyId(9), Get},
    {"Alias", typelib::DISPID_VALUE, Get},
    {"RightToLeft", propertyId(11), Get},
    {"Key", propertyId(12), Get},
    {"TransformNode", methodId(13), Method},
    {"TransformFromNode", methodId(14), Method},
};
// Each member's slot equals its position in kLanguageMembers and is written out by hand. Alias
// sits at position 10 but carries DISPID_VALUE, so no member has slot 10. Inserting a member means
// renumbering every slot after it, and with them the ids derived from them.
inline constexpr typelib::InterfaceDef kLanguage{"_Language", "{DB3F7604-3F51-43C7-B518-8C90C2518354}",
                                                 kLanguageMembers};

// ---- Languages ---------------------------------------------------------------------------------------

inline constexpr typelib::MemberDef kLanguagesMembers[] = {
    {"PreserveDefault", propertyId(0), Get | Put},
    {"Assign", methodId(1), Method},
    {"Clone", methodId(2), Method},
    {"Default", propertyId(3), Get | Put},
    {"DefaultLanguage", propertyId(4), Get},
    {"Add", methodId(5), Method},
    {"Item", typelib::DISPID_VALUE, Get},
    {"Count", propertyId(7), Get},
    {"Remove", methodId(8), Method},
    {"NewEnum", typelib::DISPID_NEWENUM, Get},
    {"DataChanged", methodId(10), Method},
    {"TransformNode", methodId(11), Method},
    {"TransformFromNode", methodId(12), Method},
    {"Load", methodId(13), Method},
    {"Save", methodId(14), Method},
};
// Here Item at position 6 is the default member and NewEnum at 9 the enumerator; every other slot
// matches its position, 0 to 14.
inline constexpr typelib::InterfaceDef kLanguages{"_Languages", "{D3AF4400-52CA-431D-AFF9-DC4320590067}",
                                                  kLanguagesMembers};

namespace LanguagesEvent {
// Event ids are plain numbers, not made by propertyId or methodId, and follow the order of the
// event list below.
inline constexpr int32_t DefaultChanged = 1;
inline constexpr int32_t LanguageChanged = 2;
inline constexpr int32_t DataChanged = 3;
} // namespace LanguagesEvent

// The method DataChanged in kLanguagesMembers and the event DataChanged here are separate members
// with separate ids, methodId(10) and 3.
inline constexpr typelib::MemberDef kLanguagesEventMembers[] = {
    {"DefaultChanged", LanguagesEvent::DefaultChanged, Method},
    {"LanguageChanged", LanguagesEvent::LanguageChanged, Method},
    {"DataChanged", LanguagesEvent::DataChanged, Method},
};
// The trailing true is given only to the three event interfaces in this file; the other five
// interfaces leave it out.
inline constexpr typelib::InterfaceDef kLanguagesEvents{"__Languages", "{C3054EA8-B9E1-4A54-91FE-789148A44163}",
                                                        kLanguagesEventMembers, true};

// ---- VocaryOwner -------------------------------------------------------------------------------------

inline constexpr typelib::MemberDef kVocaryOwnerMembers[] = {
    {"Default", propertyId(0), Get | Put},
    {"DefaultLanguage", propertyId(1), Get},
    {"UniqueID", propertyId(2), Get},
    {"Languages", propertyId(3), Get},
    {"TransformNode", methodId(4), Method},
    {"TransformFromNode", methodId(5), Method},
    {"DefaultChanged", methodId(6), Method},
};
// The method DefaultChanged (slot 6) and the event of the same name in __VocaryOwner are distinct
// members.
inline constexpr typelib::InterfaceDef kVocaryOwner{"_VocaryOwner", "{87DB0B7E-A65A-4487-B265-FA13B3AE7DA5}",
                                                    kVocaryOwnerMembers};

namespace VocaryOwnerEvent {
// In the Languages and VocaryText events, DefaultChanged is 1 and LanguageChanged 2. The owner
// lists LanguageChanged first, so the two ids are swapped here.
inline constexpr int32_t LanguageChanged = 1;
inline constexpr int32_t DefaultChanged = 2;
} // namespace VocaryOwnerEvent

inline constexpr typelib::MemberDef kVocaryOwnerEventMembers[] = {
    {"LanguageChanged", VocaryOwnerEvent::LanguageChanged, Method},
    {"DefaultChanged", VocaryOwnerEvent::DefaultChanged, Method},
};
inline constexpr typelib::InterfaceDef kVocaryOwnerEvents{
    "__VocaryOwner", "{91D90A21-8AEE-48D2-92CF-82DC397271C7}", kVocaryOwnerEventMembers, true};

// ---- VocaryText --------------------------------------------------------------------------------------

inline constexpr typelib::MemberDef kVocaryTextMembers[] = {
    {"Languages", propertyId(0), Get},
    {"Assign", methodId(1), Method},
    {"UniqueID", propertyId(2), Get},
    {"VocaryOwner", propertyId(3), Get | PutRef},
    {"Text", typelib::DISPID_VALUE, Get | Put},
    {"Count", propertyId(5), Get},
    {"Default", propertyId(6), Get | Put},
    {"DefaultLanguage", propertyId(7), Get},
    {"TransformNode", methodId(8), Method},
    {"TransformFromNode", methodId(9), Method},
    {"IsEmpty", methodId(10), Method},
    {"Clone", methodId(11), Method},
};
// Text at position 4 is the default member, readable and writable. VocaryOwner is the one member
// in the library with PutRef, so it is assigned an object reference.
inline constexpr typelib::InterfaceDef kVocaryText{"_VocaryText", "{3FBC4623-4ECB-4EA9-B65D-EE4DF9A39929}",
                                                   kVocaryTextMembers};

namespace VocaryTextEvent {
inline constexpr int32_t DefaultChanged = 1;
inline constexpr int32_t LanguageChanged = 2;
inline constexpr int32_t Changed = 3;
} // namespace VocaryTextEvent

inline constexpr typelib::MemberDef kVocaryTextEventMembers[] = {
    {"DefaultChanged", VocaryTextEvent::DefaultChanged, Method},
    {"LanguageChanged", VocaryTextEvent::LanguageChanged, Method},
    {"Changed", VocaryTextEvent::Changed, Method},
};
inline constexpr typelib::InterfaceDef kVocaryTextEvents{"__VocaryText", "{BB37BB06-AAAD-486D-B197-574236C4C93E}",
                                                         kVocaryTextEventMembers, true};

// ---- KelbVocaryHelper --------------------------------------------------------------------------------

inline constexpr typelib::MemberDef kKelbVocaryHelperMembers[] = {
    {"SystemLanguages", propertyId(0), Get},
    {"ApplyVocaryNameSpace", methodId(1), Method},
    {"GetVocaryHelper", propertyId(2), Get},
};
// The helper has no event interface; its class entry below passes nullptr where the others name
// their events, as Language's does.
inline constexpr typelib::InterfaceDef kKelbVocaryHelper{
    "_KelbVocaryHelper", "{33FFA9FB-61A5-4D35-B3BB-74CC10A358E3}", kKelbVocaryHelperMembers};

// ---- The library -------------------------------------------------------------------------------------

inline constexpr const typelib::InterfaceDef* kInterfaces[] = {
    &kKelbVocaryHelper, &kVocaryOwner, &kVocaryOwnerEvents, &kVocaryText, &kVocaryTextEvents,
    &kLanguages,        &kLanguagesEvents, &kLanguage,
};

// Each class entry gives its name, its GUID, a third string equal to the name, the Apartment
// threading model shared by all five classes, its default interface, and its event interface or
// nullptr.
inline constexpr typelib::ClassDef kKelbVocaryHelperClass{
    "KelbVocaryHelper", "{0606AEBC-421F-45E4-B222-8EAB9AB710A1}", "KelbVocaryHelper",
    typelib::Threading::Apartment, &kKelbVocaryHelper, nullptr};
inline constexpr typelib::ClassDef kVocaryOwnerClass{
    "VocaryOwner", "{20EEAAC3-1420-47B6-A648-6CD2BEDB81B8}", "VocaryOwner",
    typelib::Threading::Apartment, &kVocaryOwner, &kVocaryOwnerEvents};
inline constexpr typelib::ClassDef kVocaryTextClass{
    "VocaryText", "{399EEAA1-E71D-4E32-8493-A5B99FC400E2}", "VocaryText",
    typelib::Threading::Apartment, &kVocaryText, &kVocaryTextEvents};
inline constexpr typelib::ClassDef kLanguagesClass{
    "Languages", "{55422684-65A5-42E5-B84A-BE2454F30ED2}", "Languages",
    typelib::Threading::Apartment, &kLanguages, &kLanguagesEvents};
// Language, like the helper, has no events; Languages, VocaryOwner and VocaryText each pair their
// interface with its event interface.
inline constexpr typelib::ClassDef kLanguageClass{
    "Language", "{B41CBC4E-F9B9-43FC-9668-6E9FFC54D218}", "Language",
    typelib::Threading::Apartment, &kLanguage, nullptr};

// The five classes, by value. kInterfaces lists eight interfaces because the three event
// interfaces belong to classes as their events, not as defaults.
inline constexpr typelib::ClassDef kClasses[] = {
    kKelbVocaryHelperClass, kVocaryOwnerClass, kVocaryTextClass, kLanguagesClass, kLanguageClass,
};

// kInterfaces and kClasses are passed as arrays, so the library sees the eight interfaces and five
// classes in the order listed above.
inline constexpr typelib::LibraryDef kLibrary{
    "KelbVocary", "KelbVocary", "{4159A11E-108E-4CFE-A0D1-958A566C1017}", 1, 0, 1033, kInterfaces, kClasses};

} // namespace KelbVocary::tlb
