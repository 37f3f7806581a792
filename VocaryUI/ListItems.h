// The rows of a list view as late-bound callers see them: a collection with Item (by key, or by position
// from 1), Count and an enumerator, and each row with its Text, Key, Tag, Index, Selected and SubItems. Both
// refer to the list without owning it: once the list or the row is gone, their members raise 91.
#pragma once

#include "VocaryUI/ListView.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Object.h"

#include <QPersistentModelIndex>
#include <QPointer>

namespace VocaryUI {

class ListItemObject : public com::Object {
public:
    ListItemObject(ListView* list, ListItem* row);

    std::u16string get_Text() const { return row().Text(); }
    std::u16string get_Key() const { return row().Key(); }
    com::Variant get_Tag() const { return row().Tag; }
    int32_t get_Index() const { return row().Index(); }
    bool get_Selected() const { return row().isSelected(); }
    // The text of sub-item n (1 = the second column).
    std::u16string get_SubItems(int32_t n) const;

    const com::MemberTable* members() const override;

private:
    ListItem& row() const;

    QPointer<ListView> list_;
    QPersistentModelIndex index_;
};

class ListItems : public com::Object {
public:
    explicit ListItems(ListView* list);

    // A text is a key, a number a position from 1; 35601 or 35600 when no row is there.
    com::Ref<ListItemObject> get_Item(const com::Variant& vI) const;
    int32_t get_Count() const { return list().Count(); }
    com::Ref<com::Enumerator> get_NewEnum() const;

    const com::MemberTable* members() const override;

private:
    ListView& list() const;

    QPointer<ListView> list_;
};

} // namespace VocaryUI
