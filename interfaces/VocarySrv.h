// Type library VocarySrv: the translation project service. Interfaces, classes, ProgIDs and dispatch ids.
//
// Members keep the dispatch ids that the Visual Basic compiler gives a class module's members: a property
// 0x68030000 and a method 0x60030000, plus the member's slot in its interface. The default members (`Item`
// of every collection) are 0 and the enumerators -4. Events are numbered from 1 in
// the order of their interface. Every class is apartment-threaded; its ProgID is "VocarySrv." and its name.
#pragma once

#include "interfaces/TypeLib.h"

#include <cstdint>
#include <string_view>

namespace VocarySrv::tlb {

using typelib::Get;
using typelib::Method;
using typelib::Put;
using typelib::PutRef;

using typelib::propertyId;
using typelib::methodId;

// Help string of this library, held apart from kLibrary because LibraryDef has no field for it.
inline constexpr std::string_view kHelpText = "Kelbworks Vocary Project Service 1.0";

// ---- VocarySrvHelper -----------------------------------------------------------------------------------

inline constexpr typelib::MemberDef kVocarySrvHelperMembers[] = {
    {"ConnectionString", propertyId(7), Put},
    {"ProjectsProfile", propertyId(6), Put},
    {"VolumesProfile", propertyId(5), Put},
    {"SystemVolumesFolder", propertyId(4), Get},
    {"SystemProjectsFolder", propertyId(3), Get},
    {"SystemProjects", propertyId(2), Get},
    {"SystemVolumes", propertyId(1), Get},
    {"SystemPackages", propertyId(0), Get},
    {"GetBackupInfo", methodId(8), Method},
    {"Backup", methodId(9), Method},
    {"Restore", methodId(10), Method},
    {"IsValidGUID", methodId(11), Method},
    {"SearchGUID", methodId(12), Method},
};
// Table order is not slot order here: properties run from slot 7 down to 0, then methods from slot
// 8 to 12. ConnectionString is propertyId(7) = 0x68030007 and GetBackupInfo is methodId(8) =
// 0x60030008. The first three properties are write-only (Put alone) and the next five are
// read-only.
inline constexpr typelib::InterfaceDef kVocarySrvHelper{
    "_VocarySrvHelper", "{4CAA48E0-AE35-42C0-99ED-FDE586C7CF45}", kVocarySrvHelperMembers};

// ---- Volume --------------------------------------------------------------------------------------------

inline constexpr typelib::MemberDef kVolumeMembers[] = {
    {"DataChanged", propertyId(8), Get},
    {"VocaryOwner", propertyId(7), Get},
    {"TranslationTable", propertyId(6), Get},
    {"UniqueID", propertyId(5), Get},
    {"Volumes", propertyId(4), Get},
    {"Valid", propertyId(3), Get},
    {"Name", propertyId(2), Get | Put},
    {"Description", propertyId(1), Get | Put},
    {"GUID", propertyId(0), Get | Put},
    {"Query", methodId(9), Method},
    {"Insert", methodId(10), Method},
    {"Delete", methodId(11), Method},
    {"Update", methodId(12), Method},
    {"Save", methodId(13), Method},
    {"TransformNode", methodId(21), Method},
    {"TransformFromNode", methodId(22), Method},
};
// Volume methods jump from slot 13 (Save) to 21 (TransformNode). Each id is written out, so
// removing or reordering entries never shifts the id of another member. GUID, Description and Name
// are read-write.
inline constexpr typelib::InterfaceDef kVolume{"_Volume", "{7F9B1512-9353-4941-BE4B-18868DAF286B}",
                                               kVolumeMembers};

namespace VolumeEvent {
// Event ids count 1 to 3 in the order of kVolumeEventMembers.
inline constexpr int32_t Changed = 1;
inline constexpr int32_t LanguageChanged = 2;
inline constexpr int32_t ResetStringTable = 3;
} // namespace VolumeEvent

inline constexpr typelib::MemberDef kVolumeEventMembers[] = {
    {"Changed", VolumeEvent::Changed, Method},
    {"LanguageChanged", VolumeEvent::LanguageChanged, Method},
    {"ResetStringTable", VolumeEvent::ResetStringTable, Method},
};
// The trailing true marks this as an event interface; its entries are all Method, with no property
// kinds.
inline constexpr typelib::InterfaceDef kVolumeEvents{"__Volume", "{4C4FAAE9-19C4-48DE-9942-E3F5A535F785}",
                                                     kVolumeEventMembers, true};

// ---- Volumes -------------------------------------------------------------------------------------------

inline constexpr typelib::MemberDef kVolumesMembers[] = {
    {"Clone", methodId(3), Method},
    {"Assign", methodId(4), Method},
    {"Project", propertyId(2), Get},
    {"UniqueID", propertyId(1), Get},
    {"Insert", methodId(7), Method},
    {"Delete", methodId(8), Method},
    {"Count", propertyId(0), Get},
    {"NewEnum", typelib::DISPID_NEWENUM, Get},
    {"Item", typelib::DISPID_VALUE, Get},
    {"Clear", methodId(10), Method},
    {"Load", methodId(14), Method},
};
// Count holds property slot 0 (0x68030000) while Item holds DISPID_VALUE (0), so the two stay
// distinct even though both are numbered zero in their own scheme. Clone and Assign come first in
// the table but take method slots 3 and 4.
inline constexpr typelib::InterfaceDef kVolumes{"_Volumes", "{7A4F48EC-2DA5-4417-B50D-F681E82B2E4A}",
                                                kVolumesMembers};

namespace VolumesEvent {
// ResetStringTable is 2 here but 3 on Volume, because each interface numbers its own events from
// 1.
inline constexpr int32_t Changed = 1;
inline constexpr int32_t ResetStringTable = 2;
} // namespace VolumesEvent

inline constexpr typelib::MemberDef kVolumesEventMembers[] = {
    {"Changed", VolumesEvent::Changed, Method},
    {"ResetStringTable", VolumesEvent::ResetStringTable, Method},
};
inline constexpr typelib::InterfaceDef kVolumesEvents{"__Volumes", "{1C562089-7618-46C4-83CC-38EDB6BB9B4A}",
                                                      kVolumesEventMembers, true};

// ---- Project -------------------------------------------------------------------------------------------

inline constexpr typelib::MemberDef kProjectMembers[] = {
    {"Volumes", propertyId(7), Get},
    {"Packages", propertyId(6), Get},
    {"UniqueID", propertyId(5), Get},
    {"Projects", propertyId(4), Get},
    {"Valid", propertyId(3), Get},
    {"Name", propertyId(2), Get | Put},
    {"Description", propertyId(1), Get | Put},
    {"GUID", propertyId(0), Get | Put},
    {"Query", methodId(8), Method},
    {"Insert", methodId(9), Method},
    {"Delete", methodId(10), Method},
    {"Update", methodId(11), Method},
};
// Project shares member names with Volume but not their slots: Query is methodId(8) here and
// methodId(9) on Volume. An id is therefore always looked up through the interface in hand.
inline constexpr typelib::InterfaceDef kProject{"_Project", "{7D9065D2-60AB-44B6-8635-05678641A6AE}",
                                                kProjectMembers};

namespace ProjectEvent {
// Same numbers as ProjectsEvent, but kept in a namespace of its own so that either interface's
// events can be renumbered without touching the other.
inline constexpr int32_t Changed = 1;
inline constexpr int32_t VolumeChanged = 2;
inline constexpr int32_t PackageChanged = 3;
} // namespace ProjectEvent

inline constexpr typelib::MemberDef kProjectEventMembers[] = {
    {"Changed", ProjectEvent::Changed, Method},
    {"VolumeChanged", ProjectEvent::VolumeChanged, Method},
    {"PackageChanged", ProjectEvent::PackageChanged, Method},
};
inline constexpr typelib::InterfaceDef kProjectEvents{"__Project", "{1561C722-366C-45C3-BB05-D76A5867E441}",
                                                      kProjectEventMembers, true};

// ---- Projects ------------------------------------------------------------------------------------------

inline constexpr typelib::MemberDef kProjectsMembers[] = {
    {"Clone", methodId(3), Method},
    {"Assign", methodId(4), Method},
    {"Volume", propertyId(2), Get},
    {"UniqueID", propertyId(1), Get},
    {"Insert", methodId(7), Method},
    {"Delete", methodId(8), Method},
    {"Count", propertyId(0), Get},
    {"NewEnum", typelib::DISPID_NEWENUM, Get},
    {"Item", typelib::DISPID_VALUE, Get},
    {"Clear", methodId(9), Method},
    {"Load", methodId(13), Method},
};
// Projects mirrors Volumes, with Volume in place of Project, yet its Clear and Load sit one slot
// lower (9 and 13, against 10 and 14).
inline constexpr typelib::InterfaceDef kProjects{"_Projects", "{DE7BA242-8E6F-4088-819B-234AC719D627}",
                                                 kProjectsMembers};

namespace ProjectsEvent {
inline constexpr int32_t Changed = 1;
inline constexpr int32_t VolumeChanged = 2;
inline constexpr int32_t PackageChanged = 3;
} // namespace ProjectsEvent

inline constexpr typelib::MemberDef kProjectsEventMembers[] = {
    {"Changed", ProjectsEvent::Changed, Method},
    {"VolumeChanged", ProjectsEvent::VolumeChanged, Method},
    {"PackageChanged", ProjectsEvent::PackageChanged, Method},
};
inline constexpr typelib::InterfaceDef kProjectsEvents{"__Projects", "{5CE6FB96-A8D3-4035-9989-656475B2CF57}",
                                                       kProjectsEventMembers, true};

// ---- TranslationTable and TranslateString ----------------------------------------------------------------

inline constexpr typelib::MemberDef kTranslationTableMembers[] = {
    {"Add", methodId(4), Method},
    {"Remove", methodId(5), Method},
    {"Item", typelib::DISPID_VALUE, Get},
    {"NewEnum", typelib::DISPID_NEWENUM, Get},
    {"Count", propertyId(0), Get},
};
// Count is at property slot 0, Add and Remove at method slots 4 and 5. find by name ignores ASCII
// case, so find("count") returns the Count entry.
inline constexpr typelib::InterfaceDef kTranslationTable{
    "_TranslationTable", "{3067A6E6-FD59-4777-A67D-DC879237932E}", kTranslationTableMembers};

namespace TranslationTableEvent {
// The table's single change event, id 1.
inline constexpr int32_t Changed = 1;
} // namespace TranslationTableEvent

inline constexpr typelib::MemberDef kTranslationTableEventMembers[] = {
    {"Changed", TranslationTableEvent::Changed, Method},
};
inline constexpr typelib::InterfaceDef kTranslationTableEvents{
    "__TranslationTable", "{7C3986C0-32EB-4031-A044-4989AF9ACDD3}", kTranslationTableEventMembers, true};

// TranslateString uses only property slots 1 to 3, and NativeString is its one writable member.
inline constexpr typelib::MemberDef kTranslateStringMembers[] = {
    {"UniqueID", propertyId(3), Get},
    {"VocaryText", propertyId(2), Get},
    {"NativeString", propertyId(1), Get | Put},
};
inline constexpr typelib::InterfaceDef kTranslateString{
    "_TranslateString", "{434DE993-472F-4393-982B-4AD1AD624DD4}", kTranslateStringMembers};

namespace TranslateStringEvent {
inline constexpr int32_t Changed = 1;
} // namespace TranslateStringEvent

inline constexpr typelib::MemberDef kTranslateStringEventMembers[] = {
    {"Changed", TranslateStringEvent::Changed, Method},
};
inline constexpr typelib::InterfaceDef kTranslateStringEvents{
    "__TranslateString", "{35604AF6-F8F1-4BFF-B98C-C1DDDE8AFF07}", kTranslateStringEventMembers, true};

// ---- Package and Packages ------------------------------------------------------------------------------

// `GUID` is one property whose getter and setter stand in different slots; both carry the getter's id.
inline constexpr typelib::MemberDef kPackageMembers[] = {
    {"UniqueID", propertyId(7), Get},
    {"Packages", propertyId(6), Get | PutRef},
    {"VocaryOwner", propertyId(5), Get},
    {"GUID", propertyId(4), Get | Put},
    {"File", propertyId(3), Get | Put},
    {"Query", methodId(11), Method},
    {"Insert", methodId(13), Method},
    {"Update", methodId(14), Method},
    {"Delete", methodId(15), Method},
    {"Description", propertyId(2), Get | Put},
    {"Name", propertyId(1), Get | Put},
    {"Publish", methodId(16), Method},
    {"Generate", methodId(19), Method},
    {"Valid", propertyId(0), Get},
};
// Packages is Get | PutRef (value 10): it is read as a property and assigned by reference, with no
// by-value Put. Methods jump from slot 16 (Publish) to 19 (Generate).
inline constexpr typelib::InterfaceDef kPackage{"_Package", "{FF8C577D-B2B5-4D9F-8621-DC41E48BCB26}",
                                                kPackageMembers};

namespace PackageEvent {
inline constexpr int32_t Changed = 1;
} // namespace PackageEvent

inline constexpr typelib::MemberDef kPackageEventMembers[] = {
    {"Changed", PackageEvent::Changed, Method},
};
inline constexpr typelib::InterfaceDef kPackageEvents{"__Package", "{73FD3C1A-B1BE-416F-85D1-17A81ACE395D}",
                                                      kPackageEventMembers, true};

// Project likewise pairs Get with PutRef. Add and Remove (method slots 4 and 5) are members
// separate from Insert and Delete (slots 2 and 3).
inline constexpr typelib::MemberDef kPackagesMembers[] = {
    {"Project", propertyId(1), Get | PutRef},
    {"Insert", methodId(2), Method},
    {"Delete", methodId(3), Method},
    {"Add", methodId(4), Method},
    {"Remove", methodId(5), Method},
    {"Item", typelib::DISPID_VALUE, Get},
    {"Count", propertyId(0), Get},
    {"NewEnum", typelib::DISPID_NEWENUM, Get},
    {"TransformFromNode", methodId(9), Method},
    {"TransformNode", methodId(10), Method},
};
inline constexpr typelib::InterfaceDef kPackages{"_Packages", "{26AFB2EE-F622-47A7-9CFD-07E2AFCDCE6F}",
                                                 kPackagesMembers};

namespace PackagesEvent {
// Package and Packages each raise only Changed, with id 1.
inline constexpr int32_t Changed = 1;
} // namespace PackagesEvent

inline constexpr typelib::MemberDef kPackagesEventMembers[] = {
    {"Changed", PackagesEvent::Changed, Method},
};
inline constexpr typelib::InterfaceDef kPackagesEvents{"__Packages", "{C8DE3DA0-796E-4F85-ACE6-A134192E632F}",
                                                       kPackagesEventMembers, true};

// ---- SetFolder and SetItem -----------------------------------------------------------------------------

inline constexpr typelib::MemberDef kSetFolderMembers[] = {
    {"Clone", methodId(7), Method},
    {"Checked", propertyId(5), Get | Put},
    {"Load", methodId(8), Method},
    {"Save", methodId(9), Method},
    {"Parent", propertyId(4), Get},
    {"UniqueID", propertyId(3), Get},
    {"Add", methodId(10), Method},
    {"Remove", methodId(12), Method},
    {"Item", typelib::DISPID_VALUE, Get},
    {"NewEnum", typelib::DISPID_NEWENUM, Get},
    {"Name", propertyId(2), Get | Put},
    {"IsRoot", propertyId(1), Get},
    {"Purge", methodId(16), Method},
    {"MoveTo", methodId(17), Method},
    {"CheckObject", methodId(23), Method},
    {"UncheckObject", methodId(24), Method},
};
// Method slots reach 24, with Add at 10 and Remove at 12. Item and NewEnum on the standard ids
// make the folder enumerable like the collections above.
inline constexpr typelib::InterfaceDef kSetFolder{"_SetFolder", "{1F437480-7756-449F-AC9D-9881A6AB70EB}",
                                                  kSetFolderMembers};

namespace SetFolderEvent {
// Events 1 to 3 follow table order. This Checked is an event id, separate from the Checked
// property at propertyId(5).
inline constexpr int32_t Changed = 1;
inline constexpr int32_t Checked = 2;
inline constexpr int32_t Unchecked = 3;
} // namespace SetFolderEvent

inline constexpr typelib::MemberDef kSetFolderEventMembers[] = {
    {"Changed", SetFolderEvent::Changed, Method},
    {"Checked", SetFolderEvent::Checked, Method},
    {"Unchecked", SetFolderEvent::Unchecked, Method},
};
inline constexpr typelib::InterfaceDef kSetFolderEvents{"__SetFolder", "{0FA7BA9A-1E02-4E9E-91D7-1BD8779A8A79}",
                                                        kSetFolderEventMembers, true};

// Tag combines Get, Put and PutRef (value 14), so it takes assignment both by value and by
// reference. UniqueID is writable here, while on every other interface of this library it is
// read-only.
inline constexpr typelib::MemberDef kSetItemMembers[] = {
    {"Checked", propertyId(3), Get | Put},
    {"Parent", propertyId(2), Get},
    {"UniqueID", propertyId(1), Get | Put},
    {"Tag", propertyId(0), Get | Put | PutRef},
    {"MoveTo", methodId(4), Method},
};
// Last entry of kInterfaces, and the only class interface in this library with no matching event
// interface.
inline constexpr typelib::InterfaceDef kSetItem{"_SetItem", "{6FE6379E-241E-4217-8221-E05CBE540DF5}",
                                                kSetItemMembers};

// ---- The library ---------------------------------------------------------------------------------------
//
// The record VocaryBackupInfo (Name, Description, Time) is passed by reference through variants; it has no
// interface of its own.

inline constexpr const typelib::InterfaceDef* kInterfaces[] = {
    &kVocarySrvHelper, &kVolume,    &kVolumeEvents,    &kVolumes,          &kVolumesEvents,
    &kProject,         &kProjectEvents, &kProjects,    &kProjectsEvents,   &kTranslationTable,
    &kTranslationTableEvents, &kTranslateString, &kTranslateStringEvents, &kPackage, &kPackageEvents,
    &kPackages,        &kPackagesEvents, &kSetFolder,  &kSetFolderEvents,  &kSetItem,
};

// Each class names its default interface and its event interface. The remaining fields keep their
// defaults, so no class here is a control or is marked safe for scripting, and toolboxBitmap stays
// 0.
inline constexpr typelib::ClassDef kVocarySrvHelperClass{
    "VocarySrvHelper", "{AEFA9738-517B-4B66-B439-A21A85FB0D26}", "VocarySrvHelper",
    typelib::Threading::Apartment, &kVocarySrvHelper, nullptr};
inline constexpr typelib::ClassDef kVolumeClass{
    "Volume", "{766DE94C-E4FB-4ED2-BF3E-EED4CE96E24B}", "Volume",
    typelib::Threading::Apartment, &kVolume, &kVolumeEvents};
inline constexpr typelib::ClassDef kVolumesClass{
    "Volumes", "{3F85D982-2809-4090-9285-53DA1B517512}", "Volumes",
    typelib::Threading::Apartment, &kVolumes, &kVolumesEvents};
inline constexpr typelib::ClassDef kProjectClass{
    "Project", "{FCBBA783-6AC5-4ECF-AD56-1522B3F6C021}", "Project",
    typelib::Threading::Apartment, &kProject, &kProjectEvents};
inline constexpr typelib::ClassDef kProjectsClass{
    "Projects", "{38C3A6C8-0CB7-4848-977F-B9F1D4CB1D96}", "Projects",
    typelib::Threading::Apartment, &kProjects, &kProjectsEvents};
inline constexpr typelib::ClassDef kTranslationTableClass{
    "TranslationTable", "{79DCC20C-4D32-46AD-AD5D-79AD30792709}", "TranslationTable",
    typelib::Threading::Apartment, &kTranslationTable, &kTranslationTableEvents};
inline constexpr typelib::ClassDef kTranslateStringClass{
    "TranslateString", "{68FC86E5-26EF-4D62-ACAC-7CE3A233AA6D}", "TranslateString",
    typelib::Threading::Apartment, &kTranslateString, &kTranslateStringEvents};
inline constexpr typelib::ClassDef kPackagesClass{
    "Packages", "{5E9FB4EE-687A-4AAB-B6F7-0BCF9BB86075}", "Packages",
    typelib::Threading::Apartment, &kPackages, &kPackagesEvents};
inline constexpr typelib::ClassDef kPackageClass{
    "Package", "{473EDBE5-7215-4512-84B5-EF5611AC4FF0}", "Package",
    typelib::Threading::Apartment, &kPackage, &kPackageEvents};
inline constexpr typelib::ClassDef kSetFolderClass{
    "SetFolder", "{312C5457-7BE4-4980-AC58-7EAF6F8DEE8D}", "SetFolder",
    typelib::Threading::Apartment, &kSetFolder, &kSetFolderEvents};
// nullptr for the event interface, because _SetItem has none.
inline constexpr typelib::ClassDef kSetItemClass{
    "SetItem", "{90456AC7-98ED-4AB2-9644-321CA6784F99}", "SetItem",
    typelib::Threading::Apartment, &kSetItem, nullptr};

// kClasses holds copies of the named definitions above, not pointers to them. A pointer returned
// by findClass therefore never equals &kVolumeClass or its peers, so compare by name or clsid
// instead.
inline constexpr typelib::ClassDef kClasses[] = {
    kVocarySrvHelperClass, kVolumeClass,   kVolumesClass,  kProjectClass,   kProjectsClass, kTranslationTableClass,
    kTranslateStringClass, kPackagesClass, kPackageClass,  kSetFolderClass, kSetItemClass,
};

// Version 1.0 in locale 1033, with all twenty interfaces and eleven classes. Because findClass
// ignores ASCII case, findClass("volume") returns the Volume entry of kClasses.
inline constexpr typelib::LibraryDef kLibrary{
    "VocarySrv", "VocarySrv", "{6B957402-4BA2-41BD-8152-C72F97A2D3B7}", 1, 0, 1033, kInterfaces, kClasses};

} // namespace VocarySrv::tlb
