/*
 * Implements a tree-widget list whose rows keep their own column texts, a key and a small-icon
 * key. The list keeps byKey_, a lookup from each non-empty key to its row, in step with AddRow,
 * addRows, FormatRow and row destruction, and refuses duplicate non-empty keys. columns_ counts
 * the columns added, apart from Qt's column count, which never drops below one. Rows sort by the
 * text of one column, ignoring case; SortingPause objects nest to hold sorting back until the
 * outermost ends, and keepSorted sorts only when a changed row is out of place. onItemChanged
 * turns item changes into AfterLabelEdit and ItemCheck.
 */
#include "VocaryUI/ListView.h"

#include "VocaryUI/Errors.h"
#include "common/KelbListView/KelbListView.h"
#include "common/VocaryXWrapper/VocaryXWrapper.h"

#include <QHeaderView>
#include <QMouseEvent>

namespace VocaryUI {

// Packs the colour with red in the low byte, as SetForeColor reads it; e.g. red 255, green 128,
// blue 0 gives 0x0080FF. A row with no foreground brush gives 0.
int32_t ListItem::ForeColor() const
{
    QColor c = foreground(0).color();
    if (foreground(0).style() == Qt::NoBrush)
        return 0;
    return int32_t(c.red() | c.green() << 8 | c.blue() << 16);
}

int ListItem::Index() const
{
    QTreeWidget* list = treeWidget();
    // Positions count from 1; a row outside any list gives 0.
    return list ? list->indexOfTopLevelItem(const_cast<ListItem*>(this)) + 1 : 0;
}

ListItem::~ListItem()
{
    // A list that clears itself has let go of its rows before they go; a row deleted alone leaves the index.
    if (auto* list = static_cast<ListView*>(treeWidget()))
        list->forget(this);
}

bool ListItem::operator<(const QTreeWidgetItem& other) const
{
    const QTreeWidget* list = treeWidget();
    // A row outside any list compares by column 0.
    return textLess(*this, other, list ? list->sortColumn() : 0);
}

QVariant ListItem::data(int column, int role) const
{
    // Display and edit text come from texts_, not Qt's item storage; a column past texts_ gives an
    // empty QVariant.
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return column >= 0 && column < texts_.size() ? QVariant(texts_[column]) : QVariant();
    if (column == 0 && role == Qt::DecorationRole && !smallIconPicture_.isNull())
        return smallIconPicture_;
    return QTreeWidgetItem::data(column, role);
}

void ListItem::setData(int column, int role, const QVariant& value)
{
    // Every other role, such as check state, font or colour, stays in Qt's storage, which sends
    // its own change.
    if (role != Qt::DisplayRole && role != Qt::EditRole) {
        QTreeWidgetItem::setData(column, role, value);
        return;
    }
    if (column < 0)
        return;
    QString text = value.toString();
    // An unchanged text returns early, so no dataChanged goes out and keepSorted does not run.
    if (column < texts_.size() && texts_[column] == text)
        return;
    // texts_ grows to reach the column; the columns skipped over read back as empty strings.
    if (column >= texts_.size())
        texts_.resize(column + 1);
    texts_[column] = std::move(text);
    // Texts kept in texts_ bypass Qt's storage, so their change must be announced here, and only
    // once the row is in a list.
    if (auto* list = static_cast<ListView*>(treeWidget()))
        list->announce(this, column, {Qt::DisplayRole, Qt::EditRole});
}

bool textLess(const QTreeWidgetItem& a, const QTreeWidgetItem& b, int column)
{
    // Case is ignored: "apple" sorts before "Banana".
    return a.text(column).compare(b.text(column), Qt::CaseInsensitive) < 0;
}

ListView::ListView(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize({16, 16});
    ClearColumns();
    // The header's sections are push buttons until a control makes them flat.
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(false);
    connect(this, &QTreeWidget::itemChanged, this, &ListView::onItemChanged);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
        if (auto* row = static_cast<ListItem*>(item))
            Q_EMIT ItemClick(row);
    });
}

ListView::~ListView()
{
    byKey_.clear();
    clear();
}

void ListView::ClearColumns()
{
    // Each column change runs under a SortingPause, so sorting happens once, when it ends.
    SortingPause sorting(*this);
    // A tree widget keeps at least one column: the first added column takes its place.
    setColumnCount(1);
    headerItem()->setText(0, QString());
    headerItem()->setData(0, VocaryXWrapper::kHeaderKeyRole, QVariant());
    // columns_ is 0 although Qt keeps one column, so the next AddColumn writes column 0; with
    // columns_ 0 it fills column 0 and setColumnCount(1) changes nothing.
    columns_ = 0;
}

void ListView::AddColumn(const std::u16string& key, const std::u16string& text)
{
    SortingPause sorting(*this);
    const int column = columns_++;
    setColumnCount(columns_);
    headerItem()->setText(column, QString::fromStdU16String(text));
    headerItem()->setData(column, VocaryXWrapper::kHeaderKeyRole, QString::fromStdU16String(key));
}

void ListView::InsertColumn(int position, const std::u16string& key, const std::u16string& text,
                            const std::u16string& icon)
{
    // position may equal columns_, which appends the column.
    if (position < 0 || position > columns_)
        err::indexOutOfBounds();
    SortingPause sorting(*this);
    const QIcon headerIcon = iconFor(icon);
    std::vector<int> widths;
    // Widths are read before the count changes, because the shift below overwrites them.
    for (int c = 0; c < columns_; ++c)
        widths.push_back(columnWidth(c));
    const int last = columns_++;
    setColumnCount(columns_);
    QTreeWidgetItem* header = headerItem();
    // Header text, icon, key and width move right one step from the last column down, so nothing
    // is overwritten before it is copied; e.g. inserting at 1 with 3 columns copies 2 to 3, then 1
    // to 2.
    for (int c = last; c > position; --c) {
        header->setText(c, header->text(c - 1));
        header->setIcon(c, header->icon(c - 1));
        header->setData(c, VocaryXWrapper::kHeaderKeyRole, header->data(c - 1, VocaryXWrapper::kHeaderKeyRole));
        setColumnWidth(c, widths[size_t(c - 1)]);
    }
    header->setText(position, QString::fromStdU16String(text));
    header->setIcon(position, headerIcon);
    header->setData(position, VocaryXWrapper::kHeaderKeyRole, QString::fromStdU16String(key));
    // A column inserted before others takes its header's width; an appended column keeps the
    // default.
    if (position < last)
        setColumnWidth(position, header->sizeHint(position).width());
    // Row texts shift the same way, and the new column starts empty in each row.
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = topLevelItem(i);
        for (int c = last; c > position; --c)
            row->setText(c, row->text(c - 1));
        row->setText(position, QString());
    }
}

void ListView::RemoveColumn(int position)
{
    if (position < 0 || position >= columns_)
        err::indexOutOfBounds();
    SortingPause sorting(*this);
    QTreeWidgetItem* header = headerItem();
    // Entries after position move left one step; the last column then falls off when the count
    // drops.
    for (int c = position; c + 1 < columns_; ++c) {
        header->setText(c, header->text(c + 1));
        header->setIcon(c, header->icon(c + 1));
        header->setData(c, VocaryXWrapper::kHeaderKeyRole, header->data(c + 1, VocaryXWrapper::kHeaderKeyRole));
        setColumnWidth(c, columnWidth(c + 1));
    }
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = topLevelItem(i);
        for (int c = position; c + 1 < columns_; ++c)
            row->setText(c, row->text(c + 1));
    }
    // Removing the only column resets to Qt's single empty column instead of leaving zero columns.
    if (columns_ == 1) {
        ClearColumns();
        return;
    }
    --columns_;
    setColumnCount(columns_);
}

std::u16string ListView::ColumnKey(int column) const
{
    if (column < 0 || column >= columns_)
        err::indexOutOfBounds();
    return headerItem()->data(column, VocaryXWrapper::kHeaderKeyRole).toString().toStdU16String();
}

int ListView::ColumnOfKey(const std::u16string& key) const
{
    const QString wanted = QString::fromStdU16String(key);
    for (int c = 0; c < columns_; ++c)
        if (headerItem()->data(c, VocaryXWrapper::kHeaderKeyRole).toString() == wanted)
            return c;
    return -1;
}

void ListView::SetColumnText(int column, const std::u16string& text)
{
    if (column < 0 || column >= columns_)
        err::indexOutOfBounds();
    headerItem()->setText(column, QString::fromStdU16String(text));
}

void ListView::SetColumnWidth(int column, int pixels)
{
    // No range check here, unlike SetColumnText.
    setColumnWidth(column, pixels);
}

void ListView::ClearRows()
{
    // The key lookup and the edited row are dropped first, since clear deletes every row they
    // point to.
    editing_ = nullptr;
    byKey_.clear();
    clear();
}

ListItem* ListView::AddRow(const std::u16string& key, const std::u16string& text,
                           const std::u16string& smallIcon)
{
    // Empty keys may repeat; only non-empty keys must be unique.
    if (!key.empty() && Find(key))
        err::keyNotUnique();
    // The icon is resolved before the row exists, so an unknown icon key raises with no row left
    // behind.
    QIcon icon = iconFor(smallIcon);
    auto* row = new ListItem;
    row->texts_.reserve(columns_);
    row->key_ = key;
    row->smallIcon_ = smallIcon;
    row->smallIconPicture_ = icon;
    // The text goes into texts_ through setData; the row is not in a list yet, so nothing is
    // announced.
    row->setText(0, QString::fromStdU16String(text));
    if (checkboxes_) {
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(0, Qt::Unchecked);
    }
    addTopLevelItem(row);
    // The row is indexed only once it is in the list.
    index(row);
    keepSorted(row);
    return row;
}

// Rows made here carry the shared icon and check box but no key or text; addRows takes their
// ownership.
std::vector<std::unique_ptr<ListItem>> ListView::newRows(size_t count, const std::u16string& smallIcon) const
{
    const QIcon icon = iconFor(smallIcon);
    std::vector<std::unique_ptr<ListItem>> rows;
    rows.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        std::unique_ptr<ListItem> row(new ListItem);
        row->texts_.reserve(columns_);
        row->smallIcon_ = smallIcon;
        row->smallIconPicture_ = icon;
        if (checkboxes_) {
            row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
            row->setCheckState(0, Qt::Unchecked);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<ListItem*> ListView::addRows(std::vector<std::unique_ptr<ListItem>> rows)
{
    std::vector<ListItem*> made;
    made.reserve(rows.size());
    byKey_.reserve(byKey_.size() + rows.size());
    for (const std::unique_ptr<ListItem>& row : rows) {
        // A duplicate key, against rows already in the list or earlier in this batch, removes the
        // keys this batch entered and raises; the vector still owns the rows and frees them.
        if (!row->key_.empty() && !byKey_.emplace(row->key_, row.get()).second) {
            for (const ListItem* done : made)
                forget(done);
            err::keyNotUnique();
        }
        made.push_back(row.get());
    }
    QList<QTreeWidgetItem*> items(made.begin(), made.end());
    {
        // The new rows are sorted once, after they are in.
        SortingPause sorting(*this);
        addTopLevelItems(items);
    }
    // Ownership passes to the tree only after addTopLevelItems, so a key clash above leaves the
    // vector to free the rows.
    for (std::unique_ptr<ListItem>& row : rows)
        row.release();
    return made;
}

void ListView::SetSubItem(ListItem* row, int n, QStringView text)
{
    // The shown text is compared where the row holds it, without a copy of its own.
    if (n >= 0 && n < row->texts_.size() && row->texts_[n] == text)
        return;
    row->setText(n, text.toString());
}

void ListView::FormatRow(ListItem* row, const std::u16string& key, const std::u16string& text,
                         const std::u16string& smallIcon)
{
    // Keeping a row's own key is no clash.
    if (!key.empty() && key != row->key_ && Find(key))
        err::keyNotUnique();
    if (smallIcon != row->smallIcon_) {
        row->smallIconPicture_ = iconFor(smallIcon);
        row->smallIcon_ = smallIcon;
        // An icon change is announced for column 0's decoration, which Qt's storage does not hold.
        announce(row, 0, {Qt::DecorationRole});
    }
    if (key != row->key_) {
        // The old key leaves the lookup before the new one enters, so no entry names a row under a
        // key it no longer has.
        forget(row);
        row->key_ = key;
        index(row);
    }
    SetSubItem(row, 0, QStringView(text));
}

void ListView::announce(ListItem* row, int column, const QList<int>& roles)
{
    // What Qt's item does for the data it keeps itself: the change goes out on the model's own signal, for
    // the one cell, so that the views repaint it and itemChanged names its column.
    const QModelIndex cell = indexFromItem(row, column);
    // A row outside any list has no valid index, so nothing is sent.
    if (cell.isValid())
        Q_EMIT model()->dataChanged(cell, cell, roles);
}

ListItem* ListView::Row(int index) const
{
    // Positions count from 1; topLevelItem gives null out of range, so Row(0) or a position past
    // the end gives null.
    return static_cast<ListItem*>(topLevelItem(index - 1));
}

ListItem* ListView::Find(const std::u16string& key) const
{
    // Empty keys are never indexed, so an empty key is searched row by row and finds the first row
    // without a key.
    if (key.empty()) {
        for (int i = 0; i < topLevelItemCount(); ++i) {
            auto* row = static_cast<ListItem*>(topLevelItem(i));
            if (row->key_.empty())
                return row;
        }
        return nullptr;
    }
    auto found = byKey_.find(key);
    return found == byKey_.end() ? nullptr : found->second;
}

void ListView::index(ListItem* row)
{
    if (!row->key_.empty())
        byKey_.emplace(std::u16string_view(row->key_), row);  // keys are unique among the rows
}

void ListView::forget(const ListItem* row)
{
    // The edited row is dropped too, so closeEditor never touches a deleted row.
    if (row == editing_)
        editing_ = nullptr;
    auto found = byKey_.find(row->key_);
    // The entry goes only when it names this row, so a rolled-back row never erases an existing
    // row's key.
    if (found != byKey_.end() && found->second == row)
        byKey_.erase(found);
}

ListItem* ListView::Item(const std::u16string& key) const
{
    ListItem* row = Find(key);
    if (!row)
        err::elementNotFound();
    return row;
}

void ListView::RemoveRow(ListItem* row)
{
    // The row's destructor takes it out of the key lookup, and Qt removes it from the tree.
    delete row;
}

void ListView::SetChecked(ListItem* row, bool checked)
{
    // lastChecked_ is set first, so onItemChanged sees no change and raises no ItemCheck for a
    // tick made in code.
    row->lastChecked_ = checked;
    row->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

void ListView::SetBold(ListItem* row, bool bold)
{
    QFont font = row->font(0);
    font.setBold(bold);
    row->setFont(0, font);
}

void ListView::SetForeColor(ListItem* row, int32_t bgr)
{
    // Reads the colour with red in the low byte: 0x0080FF gives red 255, green 128, blue 0.
    row->setForeground(0, QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF));
}

void ListView::SetIndent(ListItem* row, int32_t indent)
{
    KelbListView::SetItemIndent(this, row, indent);
}

ListItem* ListView::SelectedRow() const
{
    const QList<QTreeWidgetItem*> rows = selectedItems();
    // Selection mode is single, so at most one row is selected.
    return rows.isEmpty() ? nullptr : static_cast<ListItem*>(rows.first());
}

void ListView::Select(ListItem* row)
{
    // Selecting the selected row again (each change of a row selects it) costs nothing.
    if (row && row == currentItem() && row->isSelected())
        return;
    setCurrentItem(row);
    if (row)
        row->setSelected(true);
}

void ListView::ClearSelection()
{
    clearSelection();
    // The current item is cleared as well as the selection.
    setCurrentItem(nullptr);
}

ListItem* ListView::HitTest(const QWidget* widget, QPoint point) const
{
    // point is in the given widget's coordinates; a point outside the viewport, e.g. on the
    // header, gives null.
    QPoint inViewport = viewport()->mapFrom(widget, point);
    if (!viewport()->rect().contains(inViewport))
        return nullptr;
    return static_cast<ListItem*>(itemAt(inViewport));
}

int ListView::SubItemHitTest(QPoint point) const
{
    // point is in the list's own coordinates; the result is the column under x, or -1 outside the
    // viewport.
    const QPoint inViewport = viewport()->mapFrom(this, point);
    if (!viewport()->rect().contains(inViewport))
        return -1;
    return header()->logicalIndexAt(inViewport.x());
}

void ListView::SortBy(int column, Qt::SortOrder order)
{
    // The column and order are kept even while paused and applied when the last pause ends; a
    // negative column means unsorted.
    sortColumn_ = column;
    sortOrder_ = order;
    if (sortingPauses_ == 0)
        resumeSorting();
}

ListView::SortingPause::SortingPause(ListView& list) : list_(list)
{
    ++list_.sortingPauses_;
}

ListView::SortingPause::~SortingPause()
{
    // Only the outermost pause sorts, so nested column changes cost one sort.
    if (--list_.sortingPauses_ == 0)
        list_.resumeSorting();
}

void ListView::resumeSorting()
{
    if (sortColumn_ < 0)
        return;
    // The header forgets the sorted column when that column is removed: sorting tells it again.
    header()->setSortIndicatorShown(true);
    sortItems(sortColumn_, sortOrder_);
}

void ListView::keepSorted(ListItem* row)
{
    // Qt's own sorting mode would copy and search the whole list at each change of a sorted text; a row
    // that still stands between its neighbours (as a typed key mostly leaves it) needs no sort at all.
    if (sortColumn_ < 0 || sortingPauses_ > 0)
        return;
    // A row not in the list has row -1 and is left alone.
    const int at = indexFromItem(row).row();
    if (at < 0)
        return;
    const auto before = [this](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        return sortOrder_ == Qt::AscendingOrder ? textLess(*a, *b, sortColumn_) : textLess(*b, *a, sortColumn_);
    };
    // topLevelItem gives null out of range, so the first and last rows check only one neighbour.
    const QTreeWidgetItem* previous = topLevelItem(at - 1);
    const QTreeWidgetItem* next = topLevelItem(at + 1);
    // E.g. ascending rows "a", "c", "b" after the middle one changed: "b" comes before "c", so the
    // whole list is sorted.
    if ((previous && before(row, previous)) || (next && before(next, row)))
        sortItems(sortColumn_, sortOrder_);
}

void ListView::StartLabelEdit(ListItem* row)
{
    if (!row)
        return;
    // The row is editable only for this edit; closeEditor takes the flag off again.
    row->setFlags(row->flags() | Qt::ItemIsEditable);
    editing_ = row;
    scrollToItem(row);
    editItem(row, 0);
}

QPersistentModelIndex ListView::PersistentIndex(ListItem* row) const
{
    return QPersistentModelIndex(indexFromItem(row, 0));
}

ListItem* ListView::RowOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<ListItem*>(itemFromIndex(index)) : nullptr;
}

void ListView::commitData(QWidget* editor)
{
    // committing_ marks the itemChanged raised by the editor's commit, so onItemChanged can tell a
    // user's edit from other changes.
    committing_ = true;
    QTreeWidget::commitData(editor);
    committing_ = false;
}

void ListView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTreeWidget::closeEditor(editor, hint);
    if (editing_)
        editing_->setFlags(editing_->flags() & ~Qt::ItemIsEditable);
    editing_ = nullptr;
}

void ListView::mousePressEvent(QMouseEvent* event)
{
    // The signal goes out before the base handling, with the position mapped from the viewport
    // into the list's coordinates.
    Q_EMIT MouseDown(event->button(), viewport()->mapTo(this, event->position().toPoint()));
    // The right button only reports itself: it neither selects nor clears the selection.
    if (event->button() == Qt::RightButton)
        return;
    QTreeWidget::mousePressEvent(event);
}

void ListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base class runs first, so the selection is up to date when DblClick goes out.
    QTreeWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        Q_EMIT DblClick();
}

void ListView::onItemChanged(QTreeWidgetItem* item, int column)
{
    auto* row = static_cast<ListItem*>(item);
    // Any text change in the sort column puts the row back in order.
    if (column == sortColumn_)
        keepSorted(row);
    // Only the commit of column 0 of the row under edit is a label edit.
    if (committing_ && column == 0 && row == editing_) {
        // What the handler writes back into the row is no edit of the user's.
        committing_ = false;
        Q_EMIT AfterLabelEdit(row, row->Text());
        return;
    }
    // A tick changes column 0, but so do its text, font and colour; comparing with lastChecked_
    // passes on only real tick changes.
    if (column != 0 || !checkboxes_ || row->Checked() == row->lastChecked_)
        return;
    row->lastChecked_ = row->Checked();
    Q_EMIT ItemCheck(row);
}

QIcon ListView::iconFor(const std::u16string& key) const
{
    if (key.empty())
        return {};
    // A non-empty icon key without an image list raises elementNotFound.
    if (!smallIcons_)
        err::elementNotFound();
    return smallIcons_->Icon(key);
}

} // namespace VocaryUI
