// The image combo of the library's controls: a drop-down list whose entries carry a key, a tag and the
// key of their icon. Choosing an entry with the mouse or the keyboard raises Click; selections made by
// code are silent.
#pragma once

#include "VocaryUI/ImageList.h"
#include "platform/com/Variant.h"

#include <QComboBox>

#include <string>

namespace VocaryUI {

class ImageCombo : public QComboBox {
    Q_OBJECT
public:
    explicit ImageCombo(QWidget* parent = nullptr);

    // The icons of the entries' image keys; the combo does not own it.
    void SetImageList(const ImageList* images) { images_ = images; }

    void ClearEntries();
    // Inserts an empty entry at a position counted from 1 (0: at the end); returns its index from 0.
    int AddEntry(int position = 0);
    // Gives an entry its text, key and icon; a key that another entry has raises 35602, an icon key the
    // image list lacks 35601.
    void FormatEntry(int index, const std::u16string& key, const std::u16string& text, const std::u16string& image);
    void RemoveEntry(int index) { removeItem(index); }
    com::Variant Tag(int index) const;
    void SetTag(int index, const com::Variant& tag);
    std::u16string Key(int index) const;
    // The index of the entry under key; -1 for none.
    int Find(const std::u16string& key) const;
    // The same; a missing key raises 35601.
    int Item(const std::u16string& key) const;

    int SelectedIndex() const { return currentIndex(); }
    void Select(int index) { setCurrentIndex(index); }
    // No entry selected and an empty text.
    void ClearText() { setCurrentIndex(-1); }

Q_SIGNALS:
    void Click();

private:
    const ImageList* images_ = nullptr;
};

} // namespace VocaryUI
