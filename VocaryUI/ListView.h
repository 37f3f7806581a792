// The list view of the library's controls: a QTreeWidget used as a flat list in report view, whose rows
// carry a key, a tag and the key of their small icon, with optional check boxes. A tick the user makes is
// announced by ItemCheck; ticks set by code are silent. Keys are unique among the rows; an empty key is
// allowed any number of times. Rows are found by key through an index, so lists of many rows stay quick.
// Columns after the first hold the rows' sub-items; inserting or removing a column moves the sub-items
// of the columns after it. Sorting compares the texts of one column without regard to letter case; once
// sorted, the list stays sorted by that column: rows added or changed take their place.
#pragma once

#include "VocaryUI/ImageList.h"
#include "platform/com/Variant.h"

#include <absl/container/flat_hash_map.h>

#include <QTreeWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace VocaryUI {

class ListView;

// The order of sorted rows: the texts of a column, without regard to letter case.
bool textLess(const QTreeWidgetItem& a, const QTreeWidgetItem& b, int column);

class ListItem : public QTreeWidgetItem {
public:
    ~ListItem() override;

    const std::u16string& Key() const { return key_; }
    com::Variant Tag;

    std::u16string Text() const { return text(0).toStdU16String(); }
    bool Checked() const { return checkState(0) == Qt::Checked; }
    bool Bold() const { return font(0).bold(); }
    // Colours as Windows writes them: 0x00BBGGRR.
    int32_t ForeColor() const;
    // The row's position, counted from 1.
    int Index() const;
    // The text of sub-item n (1 = the second column); empty beyond the columns.
    std::u16string SubItem(int n) const { return text(n).toStdU16String(); }

    bool operator<(const QTreeWidgetItem& other) const override;
    // The row's texts and small icon come from the row itself (see texts_ and smallIconPicture_); other data
    // as the item holds it.
    QVariant data(int column, int role) const override;
    // A text (display or edit role) goes into texts_, and a changed one is announced for its cell as Qt's
    // item announces its own data. Other data as the item holds it.
    void setData(int column, int role, const QVariant& value) override;

private:
    friend class ListView;
    ListItem() = default;

    std::u16string key_;
    std::u16string smallIcon_;
    // The texts of the columns, in one list that the list sizes for its columns once. Qt's item keeps each
    // text in a variant of a per-column list that grows column by column, which in a list of many rows
    // costs several allocations per row and most of the time of a fill.
    QList<QString> texts_;
    // The picture of smallIcon_, which the list sets (a row's icon is set through its icon key, never with
    // setIcon). It is kept here rather than in the item's own per-column data, where it would cost every
    // row of a long list a list of its own.
    QIcon smallIconPicture_;
    bool lastChecked_ = false;
};

class ListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit ListView(QWidget* parent = nullptr);
    ~ListView() override;

    void SetCheckboxes(bool on) { checkboxes_ = on; }
    // The icons of the rows' small-icon keys; the list does not own it.
    void SetSmallIcons(const ImageList* icons) { smallIcons_ = icons; }

    // Column headers: each keeps its key where the translation of headers reads it.
    void ClearColumns();
    void AddColumn(const std::u16string& key, const std::u16string& text);
    // Inserts a column at position (from 0; at most the number of columns), with an optional header icon
    // from the small icons; the sub-items from that column on move one column right.
    void InsertColumn(int position, const std::u16string& key, const std::u16string& text,
                      const std::u16string& icon = {});
    // Removes the column at position (from 0); the sub-items after it move one column left. A position
    // beyond the columns raises 35600.
    void RemoveColumn(int position);
    int ColumnCount() const { return columns_; }
    std::u16string ColumnKey(int column) const;
    // The column under key; -1 for none.
    int ColumnOfKey(const std::u16string& key) const;
    void SetColumnText(int column, const std::u16string& text);
    void SetColumnWidth(int column, int pixels);

    void ClearRows();
    // Appends a row; a key that another row has raises 35602, an icon key the image list lacks 35601.
    ListItem* AddRow(const std::u16string& key, const std::u16string& text, const std::u16string& smallIcon);
    // Sets the text, key and icon of a row (the form that a row gets after it was added empty).
    void FormatRow(ListItem* row, const std::u16string& key, const std::u16string& text,
                   const std::u16string& smallIcon);
    // Appends count rows at once, quicker than adding them one by one: fill(i, row) writes the i-th row's
    // texts and tag straight into the row, before it is in the list, and returns the row's key. Keys as
    // AddRow; on an error no row is added.
    template <class Fill>
    std::vector<ListItem*> AddRows(size_t count, const std::u16string& smallIcon, Fill&& fill)
    {
        std::vector<std::unique_ptr<ListItem>> rows = newRows(count, smallIcon);
        for (size_t i = 0; i < count; ++i)
            rows[i]->key_ = fill(i, *rows[i]);
        return addRows(std::move(rows));
    }
    // Sets the text of sub-item n of a row (0 for the row's own text). A refreshed row mostly shows what
    // it showed: the text is copied and written only when the row shows another.
    void SetSubItem(ListItem* row, int n, QStringView text);
    int Count() const { return topLevelItemCount(); }
    ListItem* Row(int index) const;  // from 1; null out of range
    ListItem* Find(const std::u16string& key) const;
    // The row under key; a missing key raises 35601.
    ListItem* Item(const std::u16string& key) const;
    void RemoveRow(ListItem* row);

    void SetChecked(ListItem* row, bool checked);
    void SetBold(ListItem* row, bool bold);
    void SetForeColor(ListItem* row, int32_t bgr);
    void SetIndent(ListItem* row, int32_t indent);

    ListItem* SelectedRow() const;
    void Select(ListItem* row);
    // Clears the selection and the current row.
    void ClearSelection();
    // The row at a point of widget's coordinates (the list itself or one of its ancestors); null for none.
    ListItem* HitTest(const QWidget* widget, QPoint point) const;
    // The column under a point of the list's coordinates: 0 for the first column, n for sub-item n; -1
    // outside the columns.
    int SubItemHitTest(QPoint point) const;

    // Sorts the rows by the texts of a column (from 0), and keeps them sorted so from now on, also when the
    // columns are rebuilt.
    void SortBy(int column, Qt::SortOrder order);
    // Holds the sorting while it lives, so that many rows or a column changed at once are sorted once
    // at its end rather than as each of them changes (and a loop over the rows is not moved under).
    class SortingPause {
    public:
        explicit SortingPause(ListView& list);
        ~SortingPause();
        SortingPause(const SortingPause&) = delete;
        SortingPause& operator=(const SortingPause&) = delete;

    private:
        ListView& list_;
    };

    // Label editing of the first column: opens the editor on the row; the user's edit is announced by
    // AfterLabelEdit, with the row still showing the edited text.
    void StartLabelEdit(ListItem* row);

    // Where late callers keep a row: the index stays valid while the row lives.
    QPersistentModelIndex PersistentIndex(ListItem* row) const;
    ListItem* RowOf(const QModelIndex& index) const;
Q_SIGNALS:
    // The user ticked or unticked a row; the row shows its new state already.
    void ItemCheck(VocaryUI::ListItem* row);
    // The user clicked a row.
    void ItemClick(VocaryUI::ListItem* row);
    void DblClick();
    // A mouse button went down over the list, at a point of the list's coordinates.
    void MouseDown(Qt::MouseButton button, QPoint point);
    // The user ended a label edit with text.
    void AfterLabelEdit(VocaryUI::ListItem* row, const std::u16string& text);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class ListItem;
    void onItemChanged(QTreeWidgetItem* item, int column);
    // Tells the views that these roles of a cell that the row keeps itself (its texts and icon) changed.
    void announce(ListItem* row, int column, const QList<int>& roles);
    QIcon iconFor(const std::u16string& key) const;
    void index(ListItem* row);
    void forget(const ListItem* row);
    void resumeSorting();
    // Puts a row whose sorted text changed, or that came in, in its place.
    void keepSorted(ListItem* row);
    std::vector<std::unique_ptr<ListItem>> newRows(size_t count, const std::u16string& smallIcon) const;
    std::vector<ListItem*> addRows(std::vector<std::unique_ptr<ListItem>> rows);

    const ImageList* smallIcons_ = nullptr;
    bool checkboxes_ = false;
    int columns_ = 0;
    // Keyed by views of the rows' own keys: a row leaves the index before its key changes or it goes. A flat
    // map, so that a list of many rows does not allocate one node per row.
    absl::flat_hash_map<std::u16string_view, ListItem*> byKey_;
    ListItem* editing_ = nullptr;
    bool committing_ = false;
    // The column the rows are kept sorted by (-1: none) and its order, which outlast the columns.
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    int sortingPauses_ = 0;
};

} // namespace VocaryUI
