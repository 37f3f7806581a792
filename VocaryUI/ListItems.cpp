/*
 * Wraps list view rows for late-bound callers. A ListItemObject holds a guarded pointer to the
 * list and a persistent model index, and resolves its row again on each call through row(), so it
 * follows its row when rows move and fails once the list or the row is gone. ListItems looks rows
 * up by key or by position and enumerates by wrapping each row in turn. Both publish their members
 * through member tables built once.
 */
#include "VocaryUI/ListItems.h"

#include "VocaryUI/Errors.h"
#include "interfaces/VocaryUI.h"

namespace VocaryUI {

ListItemObject::ListItemObject(ListView* list, ListItem* row) : list_(list), index_(list->PersistentIndex(row)) {}

ListItem& ListItemObject::row() const
{
    // A persistent index turns invalid when its row is removed, so RowOf yields null and
    // objectNotSet raises.
    ListItem* row = list_ ? list_->RowOf(index_) : nullptr;
    if (!row)
        err::objectNotSet();
    return *row;
}

std::u16string ListItemObject::get_SubItems(int32_t n) const
{
    ListItem& r = row();
    // Column 0 holds the row's own text, so n runs from 1 to ColumnCount-1; e.g. with 3 columns
    // only 1 and 2 are valid.
    if (n < 1 || n >= list_->ColumnCount())
        err::indexOutOfBounds();
    return r.SubItem(n);
}

const com::MemberTable* ListItemObject::members() const
{
    static const com::MemberTable table = com::MemberTableBuilder<ListItemObject>(&tlb::kListItem)
                                              .get("Text", &ListItemObject::get_Text)
                                              .get("Key", &ListItemObject::get_Key)
                                              .get("Tag", &ListItemObject::get_Tag)
                                              .get("Index", &ListItemObject::get_Index)
                                              .get("Selected", &ListItemObject::get_Selected)
                                              .get("SubItems", &ListItemObject::get_SubItems)
                                              .build();
    return &table;
}

ListItems::ListItems(ListView* list) : list_(list) {}

ListView& ListItems::list() const
{
    if (!list_)
        err::objectNotSet();
    return *list_;
}

com::Ref<ListItemObject> ListItems::get_Item(const com::Variant& vI) const
{
    ListView& l = list();
    // deref unwraps an argument passed by reference before its type is tested.
    const com::Variant& v = vI.deref();
    if (v.isString())
        return com::make<ListItemObject>(&l, l.Item(v.toString()));
    const int32_t position = v.toI4();
    ListItem* row = l.Row(position);
    // Positions of 0 or below, and any past the last row, raise indexOutOfBounds.
    if (position < 1 || !row)
        err::indexOutOfBounds();
    return com::make<ListItemObject>(&l, row);
}

com::Ref<com::Enumerator> ListItems::get_NewEnum() const
{
    ListView& l = list();
    com::Array rows;
    // The enumerator holds row objects made now, so rows added later are not in it.
    for (int i = 1; i <= l.Count(); ++i)
        rows.push_back(com::Variant(com::Ref<com::Object>(com::make<ListItemObject>(&l, l.Row(i)))));
    return com::make<com::Enumerator>(std::move(rows));
}

const com::MemberTable* ListItems::members() const
{
    static const com::MemberTable table = com::MemberTableBuilder<ListItems>(&tlb::kListItems)
                                              .get("Item", &ListItems::get_Item)
                                              .get("Count", &ListItems::get_Count)
                                              .get("NewEnum", &ListItems::get_NewEnum)
                                              .build();
    return &table;
}

} // namespace VocaryUI
