// Type library VocarySpy: the spy server's registry of host processes, their dictionaries and translators,
// and their message logs. Hosts create AppProcess; the studio creates VocarySpyHelper.
#pragma once

#include "interfaces/TypeLib.h"

#include <cstdint>

namespace VocarySpy::tlb {

using typelib::Get;
using typelib::Method;
using typelib::Put;

// Help string of this library, kept apart from kLibrary because LibraryDef has no field for help
// text.
inline constexpr const char* kHelpText = "quorvane Vocary Spy Server 1.1";

// Ids in this library are small integers counted from 1 within each interface, not the propertyId
// and methodId slot numbers used elsewhere; the helper's single method takes id 1.
inline constexpr typelib::MemberDef kVocarySpyHelperMembers[] = {
    {"GetAppProcesses", 1, Method},
};
// Built as an aggregate, so events keeps its default false and members spans the whole array
// above.
inline constexpr typelib::InterfaceDef kVocarySpyHelper{"_VocarySpyHelper", "{FFEF8BC1-0716-47A2-AA52-F6A7ABBFBE5C}",
                                                       kVocarySpyHelperMembers};

// Item takes DISPID_VALUE (0), which makes it the default member, and NewEnum takes DISPID_NEWENUM
// (-4); the other members count 1 to 7 in table order, skipping those two entries. So find(0)
// returns Item and find(-4) returns NewEnum.
inline constexpr typelib::MemberDef kAppProcessesMembers[] = {
    {"UniqueID", 1, Get},
    {"Add", 2, Method},
    {"Remove", 3, Method},
    {"Item", typelib::DISPID_VALUE, Get},
    {"NewEnum", typelib::DISPID_NEWENUM, Get},
    {"Count", 4, Get},
    {"Clear", 5, Method},
    {"Spy", 6, Method},
    {"ClearInactiveObjects", 7, Method},
};
inline constexpr typelib::InterfaceDef kAppProcesses{"_AppProcesses", "{1F472DC4-9C0F-42BC-BCDD-34294971F6F0}",
                                                    kAppProcessesMembers};

// One event, Changed, id 1; kAppProcessesChangedEvent below holds the same number on its own, so
// the two must be kept equal by hand.
inline constexpr typelib::MemberDef kAppProcessesEventsMembers[] = {
    {"Changed", 1, Method},
};
// The trailing true sets events, marking this as the dispatch-only event interface that
// AppProcesses uses.
inline constexpr typelib::InterfaceDef kAppProcessesEvents{
    "__AppProcesses", "{6E0BE07C-B4B1-4567-A298-6BF78BD78FA5}", kAppProcessesEventsMembers, true};

// Ids 1 to 22 follow table order. UniqueID has id 13 here but 1 on _AppProcesses, so a name
// resolves to an id only through the find of its own interface. Entries marked Get | Put (value 6)
// are read-write properties.
inline constexpr typelib::MemberDef kAppProcessMembers[] = {
    {"AppDictionary", 1, Get},
    {"AppTranslator", 2, Get},
    {"RemoveDictionary", 3, Method},
    {"RemoveTranslator", 4, Method},
    {"DictionaryCount", 5, Get},
    {"TranslatorCount", 6, Get},
    {"RemoteCommand", 7, Method},
    {"RemoteUpdate", 8, Method},
    {"MsgCol", 9, Get},
    {"Application", 10, Get | Put},
    {"StartTime", 11, Get},
    {"EndTime", 12, Get},
    {"UniqueID", 13, Get},
    {"Active", 14, Get | Put},
    {"ProcessID", 15, Get | Put},
    {"UserLanguage", 16, Get | Put},
    {"Changed", 17, Method},
    {"Spy", 18, Method},
    {"CreateAppTranslator", 19, Method},
    {"CreateAppDictionary", 20, Method},
    {"Delete", 21, Method},
    {"ClearInactiveObjects", 22, Method},
};
inline constexpr typelib::InterfaceDef kAppProcess{"_AppProcess", "{C07B78EE-A39F-40D4-8027-6482B732F77E}",
                                                  kAppProcessMembers};

// The events of the three kinds of spy object (the same dispatch ids on each).
inline constexpr int32_t kChangedEvent = 1;
inline constexpr int32_t kRemoteCommandEvent = 2;
inline constexpr int32_t kRemoteUpdateEvent = 3;

// One table serves all three event interfaces below, so changing an entry changes the events of
// processes, dictionaries and translators at once. The _AppProcess methods of the same names
// (Changed 17, RemoteCommand 7, RemoteUpdate 8) are separate incoming calls with ids of their own.
inline constexpr typelib::MemberDef kSpyObjectEventsMembers[] = {
    {"Changed", kChangedEvent, Method},
    {"RemoteCommand", kRemoteCommandEvent, Method},
    {"RemoteUpdate", kRemoteUpdateEvent, Method},
};
// Event interface of AppProcess on the shared table; only its name and IID set it apart from the
// dictionary and translator event interfaces.
inline constexpr typelib::InterfaceDef kAppProcessEvents{"__AppProcess", "{EB4E334F-0556-4BA8-ADD3-3692C7B49661}",
                                                        kSpyObjectEventsMembers, true};

// Dictionary members, with ids 1 to 12 in table order.
inline constexpr typelib::MemberDef kAppDictionaryMembers[] = {
    {"ProcessUniqueID", 1, Get},
    {"MsgCol", 2, Get},
    {"RemoteCommand", 3, Method},
    {"RemoteUpdate", 4, Method},
    {"UniqueID", 5, Get},
    {"ProjectGUID", 6, Get | Put},
    {"DictionaryFile", 7, Get | Put},
    {"StartTime", 8, Get},
    {"EndTime", 9, Get},
    {"Active", 10, Get | Put},
    {"Name", 11, Get | Put},
    {"Delete", 12, Method},
};
inline constexpr typelib::InterfaceDef kAppDictionary{"_AppDictionary", "{3A8779BA-87D4-4571-91FF-88CA3A98AB62}",
                                                     kAppDictionaryMembers};
inline constexpr typelib::InterfaceDef kAppDictionaryEvents{
    "__AppDictionary", "{F2EAA09C-30C0-4D58-8B92-A32E66687E1E}", kSpyObjectEventsMembers, true};

// The translator shares many member names with the dictionary but not their ids: MsgCol is 1 here
// and 2 there, and ProcessUniqueID is 4 here and 1 there.
inline constexpr typelib::MemberDef kAppTranslatorMembers[] = {
    {"MsgCol", 1, Get},
    {"RemoteCommand", 2, Method},
    {"RemoteUpdate", 3, Method},
    {"ProcessUniqueID", 4, Get},
    {"UniqueID", 5, Get},
    {"StartTime", 6, Get},
    {"EndTime", 7, Get},
    {"Active", 8, Get | Put},
    {"Name", 9, Get | Put},
    {"LangID", 10, Get | Put},
    {"VolumeGUID", 11, Get | Put},
    {"Delete", 12, Method},
};
inline constexpr typelib::InterfaceDef kAppTranslator{"_AppTranslator", "{A310325C-F6E9-4C00-BDA5-D496C99DB992}",
                                                     kAppTranslatorMembers};
inline constexpr typelib::InterfaceDef kAppTranslatorEvents{
    "__AppTranslator", "{76548C72-2EFA-446A-B7C3-86049CB8C70C}", kSpyObjectEventsMembers, true};

// Message collection: Add is 1 and Clear is 2, with Item and NewEnum on the standard ids. The
// event table below reuses 1 and 2 for events of the same names, which sit on a different
// interface.
inline constexpr typelib::MemberDef kMsgColMembers[] = {
    {"Add", 1, Method},
    {"Item", typelib::DISPID_VALUE, Get},
    {"NewEnum", typelib::DISPID_NEWENUM, Get},
    {"Clear", 2, Method},
};
inline constexpr typelib::InterfaceDef kMsgCol{"_MsgCol", "{4100FAF1-F854-45B3-B39F-8C2D628D2592}", kMsgColMembers};

inline constexpr int32_t kMsgColAddEvent = 1;
inline constexpr int32_t kMsgColClearEvent = 2;
// Filled from the two constants above, so the code that raises these events and the published ids
// read the same numbers.
inline constexpr typelib::MemberDef kMsgColEventsMembers[] = {
    {"Add", kMsgColAddEvent, Method},
    {"Clear", kMsgColClearEvent, Method},
};
inline constexpr typelib::InterfaceDef kMsgColEvents{"__MsgCol", "{681A3479-9A5E-4E45-B426-EAE9038FC628}",
                                                    kMsgColEventsMembers, true};

// Equal to the Changed entry of kAppProcessesEventsMembers, which writes the id as a literal
// rather than through this constant.
inline constexpr int32_t kAppProcessesChangedEvent = 1;

// All eleven interface definitions, including the event interfaces and those whose classes appear
// only in kInternalClasses, such as _MsgCol.
inline constexpr const typelib::InterfaceDef* kInterfaces[] = {
    &kVocarySpyHelper, &kAppProcesses,        &kAppProcessesEvents, &kAppProcess,   &kAppProcessEvents,
    &kAppDictionary,   &kAppDictionaryEvents, &kAppTranslator,      &kAppTranslatorEvents, &kMsgCol,
    &kMsgColEvents,
};

// The classes clients create; their registry entries name the program as local server.
inline constexpr typelib::ClassDef kClasses[] = {
    {"AppProcess", "{6D42BE5F-3D6C-4B63-AE8A-1F251A4ACF50}", "AppProcess", typelib::Threading::Apartment, &kAppProcess,
     &kAppProcessEvents},
    {"AppProcesses", "{EBB78704-B112-4DBC-B7B0-D1B0566DBEB5}", "AppProcesses", typelib::Threading::Apartment,
     &kAppProcesses, &kAppProcessesEvents},
    {"VocarySpyHelper", "{06E584E6-061D-422F-8BBE-C7FAB7CC0013}", "VocarySpyHelper", typelib::Threading::Apartment,
     &kVocarySpyHelper, nullptr},
};

// Classes that only the server makes; clients reach them through the objects above.
inline constexpr typelib::ClassDef kInternalClasses[] = {
    {"AppDictionary", "{6C6A5185-EDBB-4FB0-BEE6-3854B7909A7D}", "AppDictionary", typelib::Threading::Apartment,
     &kAppDictionary, &kAppDictionaryEvents},
    {"AppTranslator", "{BC59A60B-5E7C-46C6-A442-A012DC22E366}", "AppTranslator", typelib::Threading::Apartment,
     &kAppTranslator, &kAppTranslatorEvents},
    {"MsgCol", "{97C1540E-97BE-449E-881A-6BE0AED1A570}", "MsgCol", typelib::Threading::Apartment, &kMsgCol,
     &kMsgColEvents},
};

// Version 1.1 in locale 1033 (US English). The classes span covers only kClasses, so
// findClass("MsgCol") or findClass("AppDictionary") returns nullptr; those definitions are reached
// through kInternalClasses.
inline constexpr typelib::LibraryDef kLibrary{"VocarySpy", "VocarySpy", "{E8E232FF-2AD5-4959-B7AC-1CAA720E7056}",
                                              1, 1, 1033, kInterfaces, kClasses};

} // namespace VocarySpy::tlb
