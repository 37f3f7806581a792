// Type library VocaryUI: the editing controls. Interfaces (members in slot order with their dispatch ids),
// event interfaces, classes and ProgIDs ("VocaryUI.<Class>"). The studio sets and reads the controls'
// properties late through these dispatch ids.
#pragma once

#include "interfaces/TypeLib.h"

#include <cstdint>

namespace VocaryUI::tlb {

using typelib::Get;
using typelib::Method;
using typelib::Put;
using typelib::PutRef;

// The standard dispatch id of a control's enabled state.
inline constexpr int32_t DISPID_ENABLED = -514;

// The event every list and editor raises when the user changed something.
inline constexpr typelib::MemberDef kChangeEventMembers[] = {
    {"Change", 1, Method},
};

// LangCheckList ---------------------------------------------------------------------------------------------

inline constexpr typelib::MemberDef kLangCheckListMembers[] = {
    {"NoDefault", 0x68030002, Get | Put},
    {"Languages", 0x68030001, Get | PutRef},
    {"SelectedLanguage", 0x68030000, Get},
    {"Load", 0x60030003, Method},
};
// The studio reaches LangCheckList through the dispatch ids listed above. SelectedLanguage is
// read-only here (Get only), unlike on LangCombo, where it also takes a reference through PutRef.
inline constexpr typelib::InterfaceDef kLangCheckList{"_LangCheckList", "{DAE0BDBB-1990-4095-98AE-0639808DBB22}",
                                                     kLangCheckListMembers};
// The list's events reuse kChangeEventMembers, so it raises only Change, with id 1. The trailing
// true appears on every event interface of the library and on none of the others.
inline constexpr typelib::InterfaceDef kLangCheckListEvents{
    "__LangCheckList", "{0649EF52-61D3-401C-B015-B14FC2346A61}", kChangeEventMembers, true};

// LangCombo -------------------------------------------------------------------------------------------------

inline constexpr typelib::MemberDef kLangComboMembers[] = {
    {"Languages", 0x68030001, Get | PutRef},
    {"Enabled", DISPID_ENABLED, Get | Put},
    {"SelectedLanguage", 0x68030000, Get | PutRef},
    {"Load", 0x60030002, Method},
};
// LangCombo's Enabled has the standard DISPID_ENABLED, so a host that sets a control's enabled
// state by that id reaches it. Languages and SelectedLanguage are both object references set with
// PutRef.
inline constexpr typelib::InterfaceDef kLangCombo{"_LangCombo", "{92D5A3B7-79F4-4690-AE7A-DBD012AD95DA}",
                                                 kLangComboMembers};
// LangCombo raises SelectLanguage, with id 1, instead of the shared Change event.
inline constexpr typelib::MemberDef kLangComboEventMembers[] = {
    {"SelectLanguage", 1, Method},
};
inline constexpr typelib::InterfaceDef kLangComboEvents{"__LangCombo", "{C6A99B4A-43DD-472C-A8E1-EA5733BB9072}",
                                                       kLangComboEventMembers, true};

// VolumeCombo -----------------------------------------------------------------------------------------------

inline constexpr typelib::MemberDef kVolumeComboMembers[] = {
    {"Volumes", 0x68030002, Get | PutRef},
    {"Enabled", 0x68030001, Get | Put},
    {"SelectedVolume", 0x68030000, Get | PutRef},
    {"Load", 0x60030003, Method},
};
// Unlike LangCombo, VolumeCombo's Enabled has the library id 0x68030001 and not DISPID_ENABLED. A
// late caller must use the id listed for each combo.
inline constexpr typelib::InterfaceDef kVolumeCombo{"_VolumeCombo", "{AF0E8BD7-84CF-413A-A25A-C2F587BF8E6A}",
                                                   kVolumeComboMembers};
// Its one event, SelectVolume, has id 1, as does the first event of every event interface in the
// library.
inline constexpr typelib::MemberDef kVolumeComboEventMembers[] = {
    {"SelectVolume", 1, Method},
};
inline constexpr typelib::InterfaceDef kVolumeComboEvents{
    "__VolumeCombo", "{674BC511-AD29-4E08-B5CC-8B77B18EF1DF}", kVolumeComboEventMembers, true};

// VolumeCheckList -------------------------------------------------------------------------------------------

inline constexpr typelib::MemberDef kVolumeCheckListMembers[] = {
    {"VolumesFolder", 0x68030001, Get | PutRef},
    {"Volumes", 0x68030000, Get | PutRef},
    {"Load", 0x60030002, Method},
};
// VolumeCheckList takes two object references, the folder and the volume collection. It has
// neither an Enabled property nor a selection property.
inline constexpr typelib::InterfaceDef kVolumeCheckList{
    "_VolumeCheckList", "{36FC0830-5C14-4778-A3C5-9882649B845B}", kVolumeCheckListMembers};
// Change keeps id 1, as in kChangeEventMembers, so a sink written for the shared Change event
// matches here too; DblClick adds id 2.
inline constexpr typelib::MemberDef kVolumeCheckListEventMembers[] = {
    {"Change", 1, Method},
    {"DblClick", 2, Method},
};
inline constexpr typelib::InterfaceDef kVolumeCheckListEvents{
    "__VolumeCheckList", "{B9382264-E745-43CC-A9D2-C6F97991C9EC}", kVolumeCheckListEventMembers, true};

// VolumeEdit and ProjectEdit --------------------------------------------------------------------------------

inline constexpr typelib::MemberDef kVolumeEditMembers[] = {
    {"Volume", 0x68030004, Get | PutRef},
    {"Load", 0x60030005, Method},
    {"GUIDLocked", 0x68030003, Get | Put},
    {"GUID", 0x68030002, Get | Put},
    {"VolumeName", 0x68030001, Get | Put},
    {"Description", 0x68030000, Get | Put},
};
// VolumeEdit and ProjectEdit use one id layout: the bound object at 0x68030004, Load at
// 0x60030005, and the four text properties at 0x68030000 to 0x68030003.
inline constexpr typelib::InterfaceDef kVolumeEdit{"_VolumeEdit", "{BD81BC49-94FC-44DE-901A-671F44AFCEE1}",
                                                  kVolumeEditMembers};
inline constexpr typelib::InterfaceDef kVolumeEditEvents{"__VolumeEdit", "{FF858442-FEF9-49D6-8E8F-80717B727DA8}",
                                                        kChangeEventMembers, true};

// These are the same ids as kVolumeEditMembers, so code that drives one editor by id drives the
// other. Only the names differ: Project and ProjectName instead of Volume and VolumeName.
inline constexpr typelib::MemberDef kProjectEditMembers[] = {
    {"Project", 0x68030004, Get | PutRef},
    {"Load", 0x60030005, Method},
    {"GUIDLocked", 0x68030003, Get | Put},
    {"GUID", 0x68030002, Get | Put},
    {"ProjectName", 0x68030001, Get | Put},
    {"Description", 0x68030000, Get | Put},
};
// ProjectEdit raises only Change, like VolumeEdit.
inline constexpr typelib::InterfaceDef kProjectEdit{"_ProjectEdit", "{65BD1F0B-1096-4762-9E9C-40B18E4FEC0A}",
                                                   kProjectEditMembers};
inline constexpr typelib::InterfaceDef kProjectEditEvents{
    "__ProjectEdit", "{B82834A7-14F3-49CA-9685-CD3D32938E49}", kChangeEventMembers, true};

// DictFileEdit and PublishList ------------------------------------------------------------------------------

inline constexpr typelib::MemberDef kDictFileEditMembers[] = {
    {"Changed", 0x40030000, Get | Put},
    {"Locked", 0x40030001, Get | Put},
    {"Package", 0x68030003, Get | PutRef},
    {"Query", 0x60030004, Method},
    {"Archive", 0x60030005, Method},
    {"PublishName", 0x68030002, Get | Put},
    {"Path", 0x68030001, Get | Put},
    {"Description", 0x68030000, Get | Put},
    {"UserControl_Resize", 0x60030009, Method},
};
// DictFileEdit is the one interface with no Load method. Its Changed and Locked properties carry
// ids of another form, 0x40030000 and 0x40030001, beside Query, Archive and UserControl_Resize.
inline constexpr typelib::InterfaceDef kDictFileEdit{"_DictFileEdit", "{A8460594-CA2C-4D94-BEEC-26CEB6FAD003}",
                                                    kDictFileEditMembers};
// It raises nothing; the class still names an event interface, as every control of the library does.
inline constexpr typelib::InterfaceDef kDictFileEditEvents{
    "__DictFileEdit", "{A18B9028-5125-422D-999F-A8499DF75100}", {}, true};

// PublishList's SelectedItem is read-only, while the property of the same name on TransTable and
// VolumesView can also be set with PutRef.
inline constexpr typelib::MemberDef kPublishListMembers[] = {
    {"SelectedItem", 0x68030001, Get},
    {"Packages", 0x68030000, Get | PutRef},
    {"Load", 0x60030002, Method},
};
// Packages is the collection the list shows; it is set with PutRef and then shown through Load.
inline constexpr typelib::InterfaceDef kPublishList{"_PublishList", "{B04963C0-BA28-491B-8440-88A6A2CAF6E9}",
                                                   kPublishListMembers};
// RMouse, DblClick and ItemClick are numbered 1 to 3 in this order. A sink is called by these ids,
// so renumbering breaks existing handlers.
inline constexpr typelib::MemberDef kPublishListEventMembers[] = {
    {"RMouse", 1, Method},
    {"DblClick", 2, Method},
    {"ItemClick", 3, Method},
};
inline constexpr typelib::InterfaceDef kPublishListEvents{
    "__PublishList", "{552FBE5A-01E8-4624-8BD3-BF1815D43127}", kPublishListEventMembers, true};

// TransTable and VocaryTextEdit -----------------------------------------------------------------------------

// The standard dispatch id of a control's caption.
inline constexpr int32_t DISPID_CAPTION = -518;

// Caption has the standard DISPID_CAPTION, while every other member has a library id. ListItems is
// read-only and hands out the row collection that kListItems describes.
inline constexpr typelib::MemberDef kTransTableMembers[] = {
    {"Caption", DISPID_CAPTION, Get | Put},
    {"ListItems", 0x68030002, Get},
    {"StartLabelEdit", 0x60030003, Method},
    {"SelectedItem", 0x68030001, Get | PutRef},
    {"Volume", 0x68030000, Get | PutRef},
    {"Load", 0x60030004, Method},
    {"Delete", 0x60030006, Method},
};
// TransTable binds to one volume through Volume and exposes its selection both for reading and for
// setting.
inline constexpr typelib::InterfaceDef kTransTable{"_TransTable", "{3C0F7A52-8E41-4B6D-9D27-51A6E2C4B803}",
                                                  kTransTableMembers};
// SelectLanguage has id 4 here but id 1 on LangCombo, so a sink must follow each control's own
// numbering rather than the name.
inline constexpr typelib::MemberDef kTransTableEventMembers[] = {
    {"RMouse", 1, Method},
    {"LMouse", 2, Method},
    {"SelectString", 3, Method},
    {"SelectLanguage", 4, Method},
};
inline constexpr typelib::InterfaceDef kTransTableEvents{"__TransTable", "{9B5E2D14-6F03-4A8C-B1E7-0D4C86F2A915}",
                                                        kTransTableEventMembers, true};

// SelectedLanguage has PutRef without Get, the one write-only property in the library. The
// editor's language can be set through it but not read back.
inline constexpr typelib::MemberDef kVocaryTextEditMembers[] = {
    {"LockList", 0x68030002, Get | PutRef},
    {"SelectedLanguage", 0x68030001, PutRef},
    {"VocaryString", 0x68030000, Get | PutRef},
    {"Load", 0x60030003, Method},
};
// VocaryTextEdit holds a VocaryString and a LockList, both set by reference and both readable.
inline constexpr typelib::InterfaceDef kVocaryTextEdit{
    "_VocaryTextEdit", "{E17A4C93-2B58-4F0D-8C6A-73D19B5E0F42}", kVocaryTextEditMembers};
inline constexpr typelib::MemberDef kVocaryTextEditEventMembers[] = {
    {"RMouse", 1, Method},
};
inline constexpr typelib::InterfaceDef kVocaryTextEditEvents{
    "__VocaryTextEdit", "{5D82F0B6-C319-4E7A-A4D5-28E6B7C10D3F}", kVocaryTextEditEventMembers, true};

// The row collection of a list that a control hands out (TransTable's ListItems) and one of its rows.
inline constexpr typelib::MemberDef kListItemsMembers[] = {
    {"Item", 0, Get},
    {"Count", 1, Get},
    {"NewEnum", -4, Get},
};
// NewEnum has the standard enumerator id -4, so For Each can walk the rows. Item at id 0 is the
// default member, so the collection can be indexed without naming Item.
inline constexpr typelib::InterfaceDef kListItems{"IListItems", "{0A6C3E85-74D2-4B19-9F0E-C58B21D7A463}",
                                                 kListItemsMembers};
// Every row property is read-only. Text at id 0 is the default member, so a row used without a
// member name gives its text.
inline constexpr typelib::MemberDef kListItemMembers[] = {
    {"Text", 0, Get},
    {"Key", 1, Get},
    {"Tag", 2, Get},
    {"Index", 3, Get},
    {"Selected", 4, Get},
    {"SubItems", 5, Get},
};
// IListItem is the type of one row that Item of IListItems hands out.
inline constexpr typelib::InterfaceDef kListItem{"IListItem", "{6E1B9D20-3A47-4C85-B6F3-94D0E27A5C18}",
                                                kListItemMembers};
// VolumesView, and the node collection of its tree as the studio reads it late ------------------------------

inline constexpr typelib::MemberDef kVolumesViewMembers[] = {
    {"StartLabelEdit", 0x60030004, Method},
    {"Nodes", 0x68030003, Get},
    {"SelectedItem", 0x68030002, Get | PutRef},
    {"Volumes", 0x68030001, Get | PutRef},
    {"VolumesFolder", 0x68030000, Get | PutRef},
    {"Load", 0x60030005, Method},
};
// VolumesView takes the same two references as VolumeCheckList, Volumes and VolumesFolder. It adds
// a tree read through Nodes and a SelectedItem that can also be set.
inline constexpr typelib::InterfaceDef kVolumesView{"_VolumesView", "{7D52FCF4-3B05-468C-ACC9-E9E6838A48C0}",
                                                   kVolumesViewMembers};
// The events of the tree views: each hands over one object (or nothing).
inline constexpr typelib::MemberDef kTreeViewEventMembers[] = {
    {"DblClick", 1, Method}, {"Click", 2, Method}, {"Edit", 3, Method}, {"RMouse", 4, Method}, {"LMouse", 5, Method},
};
// kTreeViewEventMembers numbers DblClick, Click, Edit, RMouse and LMouse 1 to 5 in the order
// listed.
inline constexpr typelib::InterfaceDef kVolumesViewEvents{
    "__VolumesView", "{32A79487-6445-4DA3-ACC8-420330010986}", kTreeViewEventMembers, true};

// Unlike IListItems, INodes has no enumerator id, so nodes are reached through Count and Item.
// Item at DISPID_VALUE is the default member.
inline constexpr typelib::MemberDef kNodesMembers[] = {
    {"Item", typelib::DISPID_VALUE, Get},
    {"Count", 1, Get},
};
// INodes is the type that the Nodes property of VolumesView hands out.
inline constexpr typelib::InterfaceDef kNodes{"INodes", "{16870863-5D39-4EF4-8BE5-21E522AB6C25}", kNodesMembers};
// Text is the only writable member of INode, and it is the default member. Key, Tag, Children,
// Parent and Selected can only be read.
inline constexpr typelib::MemberDef kNodeMembers[] = {
    {"Text", typelib::DISPID_VALUE, Get | Put},
    {"Key", 1, Get},
    {"Tag", 2, Get},
    {"Children", 3, Get},
    {"Parent", 4, Get},
    {"Selected", 5, Get},
};
inline constexpr typelib::InterfaceDef kNode{"INode", "{1F3506B2-40CB-4FC0-A992-E4402399E0CA}", kNodeMembers};

// The library -----------------------------------------------------------------------------------------------

inline constexpr const typelib::InterfaceDef* kInterfaces[] = {
    &kLangCheckList,   &kLangCheckListEvents,   &kLangCombo,       &kLangComboEvents,
    &kVolumeCombo,     &kVolumeComboEvents,     &kVolumeCheckList, &kVolumeCheckListEvents,
    &kVolumeEdit,      &kVolumeEditEvents,      &kProjectEdit,     &kProjectEditEvents,
    &kDictFileEdit,    &kDictFileEditEvents,    &kPublishList,     &kPublishListEvents,
    &kTransTable,      &kTransTableEvents,      &kVocaryTextEdit,  &kVocaryTextEditEvents,
    &kListItems,       &kListItem,
    &kVolumesView,     &kVolumesViewEvents,     &kNodes,           &kNode,
};

// Classes, in the order the library lists them; each is a control, apartment-threaded.
inline constexpr typelib::ClassDef kClasses[] = {
    {"LangCheckList", "{5410940A-CF33-41F9-B0A6-7BF7EA1B9B62}", "LangCheckList", typelib::Threading::Apartment,
     &kLangCheckList, &kLangCheckListEvents, true},
    {"LangCombo", "{05051626-9601-42CF-BDF0-B7EAEBCDD181}", "LangCombo", typelib::Threading::Apartment,
     &kLangCombo, &kLangComboEvents, true},
    {"VolumeCombo", "{1AFCBBCF-7299-4085-8141-75F42C258BD9}", "VolumeCombo", typelib::Threading::Apartment,
     &kVolumeCombo, &kVolumeComboEvents, true},
    {"VolumeCheckList", "{20E7FC20-C628-44C1-AD76-F91262F26917}", "VolumeCheckList",
     typelib::Threading::Apartment, &kVolumeCheckList, &kVolumeCheckListEvents, true},
    {"VolumeEdit", "{9806CC6C-C207-42B6-8C3B-6F5DD3F08023}", "VolumeEdit", typelib::Threading::Apartment,
     &kVolumeEdit, &kVolumeEditEvents, true},
    {"ProjectEdit", "{040CAF6C-3A55-4B89-80C0-FE85C8C88FFE}", "ProjectEdit", typelib::Threading::Apartment,
     &kProjectEdit, &kProjectEditEvents, true},
    {"DictFileEdit", "{5DB14CF4-180C-4EF1-96FB-665B77F29008}", "DictFileEdit", typelib::Threading::Apartment,
     &kDictFileEdit, &kDictFileEditEvents, true},
    {"PublishList", "{0E2F841C-5D7D-4901-BAA8-D9831725D462}", "PublishList", typelib::Threading::Apartment,
     &kPublishList, &kPublishListEvents, true},
    {"TransTable", "{B7D3E58A-1C92-4F6E-8A05-3E9F4D7C2B61}", "TransTable", typelib::Threading::Apartment,
     &kTransTable, &kTransTableEvents, true},
    {"VocaryTextEdit", "{4F8A26C1-D5E3-4B07-9E1C-6A2B8F0D3E95}", "VocaryTextEdit", typelib::Threading::Apartment,
     &kVocaryTextEdit, &kVocaryTextEditEvents, true},
    {"VolumesView", "{40426612-B60A-44D8-A2AC-8A205514B706}", "VolumesView", typelib::Threading::Apartment,
     &kVolumesView, &kVolumesViewEvents, true},
};

// The name and the ProgID prefix are both "VocaryUI". Each class therefore registers as
// "VocaryUI.<Class>.1" and "VocaryUI.<Class>", and version 1.0 with locale 1033 puts the library
// path under TypeLib\{libid}\1.0\1033.
inline constexpr typelib::LibraryDef kLibrary{"VocaryUI", "VocaryUI", "{CDF36E6F-6956-471E-A096-D0119AD99DFB}",
                                              1, 0, 1033, kInterfaces, kClasses};

// The class of the library with that name; the library lists every class it creates.
constexpr const typelib::ClassDef& classNamed(std::string_view name)
{
    // This is a linear search over the eleven classes by exact name; being constexpr, it can be
    // evaluated at compile time for a literal.
    for (const typelib::ClassDef& c : kClasses)
        if (c.name == name)
            return c;
    // A name that matches no class yields the first class, LangCheckList, rather than an error.
    return kClasses[0];
}

} // namespace VocaryUI::tlb

namespace VocaryUI {

// The studio's user-interface volume: every control that carries a translator binds it to this section.
inline constexpr char16_t kStudioVolume[] = u"{71D91F9A-ED36-4691-8FE2-A6DE97005F33}";

} // namespace VocaryUI
