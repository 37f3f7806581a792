// The list view of the library's controls: a QTreeWidget used as a flat list in report view, whose rows
// carry a key, a tag and the key of their small icon, with optional check boxes. A tick the user makes is
// announced by ItemCheck; ticks set by code are silent. Keys are unique among the rows; an empty key is
// allowed any number of times.
#pragma once

#include "VocaryUI/ImageList.h"
#include "platform/com/Variant.h"

#include <QTreeWidget>

#include <cstdint>
#include <string>

namespace VocaryUI {

class ListView;

class ListItem : public QTreeWidgetItem {
public:
    const std::u16string& Key() const { return key_; }
    com::Variant Tag;

    std::u16string Text() const { return text(0).toStdU16String(); }
    bool Checked() const { return checkState(0) == Qt::Checked; }
    bool Bold() const { return font(0).bold(); }
    // Colours as Windows writes them: 0x00BBGGRR.
    int32_t ForeColor() const;
    // The row's position, counted from 1.
    int Index() const;

private:
    friend class ListView;
    ListItem() = default;

    std::u16string key_;
    std::u16string smallIcon_;
    bool lastChecked_ = false;
};

class ListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit ListView(QWidget* parent = nullptr);

    void SetCheckboxes(bool on) { checkboxes_ = on; }
    // The icons of the rows' small-icon keys; the list does not own it.
    void SetSmallIcons(const ImageList* icons) { smallIcons_ = icons; }

    // Column headers: each keeps its key where the translation of headers reads it.
    void ClearColumns();
    void AddColumn(const std::u16string& key, const std::u16string& text);
    void SetColumnWidth(int column, int pixels);

    void ClearRows();
    // Appends a row; a key that another row has raises 35602, an icon key the image list lacks 35601.
    ListItem* AddRow(const std::u16string& key, const std::u16string& text, const std::u16string& smallIcon);
    // Sets the text, key and icon of a row (the form that a row gets after it was added empty).
    void FormatRow(ListItem* row, const std::u16string& key, const std::u16string& text,
                   const std::u16string& smallIcon);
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
    // The row at a point of widget's coordinates (the list itself or one of its ancestors); null for none.
    ListItem* HitTest(const QWidget* widget, QPoint point) const;

Q_SIGNALS:
    // The user ticked or unticked a row; the row shows its new state already.
    void ItemCheck(VocaryUI::ListItem* row);
    // The user clicked a row.
    void ItemClick(VocaryUI::ListItem* row);
    void DblClick();
    // A mouse button went down over the list, at a point of the list's coordinates.
    void MouseDown(Qt::MouseButton button, QPoint point);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void onItemChanged(QTreeWidgetItem* item, int column);
    QIcon iconFor(const std::u16string& key) const;

    const ImageList* smallIcons_ = nullptr;
    bool checkboxes_ = false;
    int columns_ = 0;
};

} // namespace VocaryUI
