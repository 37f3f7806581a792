/*
 * Implements the keyed image combo over QComboBox. Each entry keeps its key and its tag in two
 * item-data roles. Its icon is looked up by key in a borrowed ImageList when the entry is
 * formatted. Key lookups scan the entries in order, one by one.
 */
#include "VocaryUI/ImageCombo.h"

#include "VocaryUI/Errors.h"

#include <QVariant>

// Lets a com::Variant travel inside a QVariant, which the tag role needs.
Q_DECLARE_METATYPE(com::Variant)

namespace VocaryUI {

namespace {

constexpr int kKeyRole = Qt::UserRole;
constexpr int kTagRole = Qt::UserRole + 1;

} // namespace

ImageCombo::ImageCombo(QWidget* parent) : QComboBox(parent)
{
    setIconSize({16, 16});
    // activated comes from the user only, never from a selection made by code.
    connect(this, &QComboBox::activated, this, [this] { Q_EMIT Click(); });
}

void ImageCombo::ClearEntries()
{
    clear();
}

int ImageCombo::AddEntry(int position)
{
    // Position counts from 1. With 3 entries, position 2 gives index 1. A position of 0, a
    // negative one or 4 appends at index 3.
    int index = position <= 0 || position > count() ? count() : position - 1;
    // Inserting before the current entry must not change which entry is selected.
    QSignalBlocker quiet(this);
    insertItem(index, QString());
    return index;
}

void ImageCombo::FormatEntry(int index, const std::u16string& key, const std::u16string& text,
                             const std::u16string& image)
{
    // An empty key is never checked for duplicates, so any number of entries may have no key.
    int other = key.empty() ? -1 : Find(key);
    if (other >= 0 && other != index)
        err::keyNotUnique();
    QIcon icon;
    if (!image.empty()) {
        // An image key without an image list raises 35601.
        if (!images_)
            err::elementNotFound();
        icon = images_->Icon(image);
    }
    // Written only after both checks, so a raise leaves the entry as it was.
    setItemText(index, QString::fromStdU16String(text));
    setItemIcon(index, icon);
    setItemData(index, QString::fromStdU16String(key), kKeyRole);
}

com::Variant ImageCombo::Tag(int index) const
{
    QVariant tag = itemData(index, kTagRole);
    // An entry whose tag was never set gives an empty Variant.
    return tag.isValid() ? tag.value<com::Variant>() : com::Variant();
}

void ImageCombo::SetTag(int index, const com::Variant& tag)
{
    setItemData(index, QVariant::fromValue(tag), kTagRole);
}

std::u16string ImageCombo::Key(int index) const
{
    return itemData(index, kKeyRole).toString().toStdU16String();
}

int ImageCombo::Find(const std::u16string& key) const
{
    for (int i = 0; i < count(); ++i)
        if (Key(i) == key)
            return i;
    return -1;
}

int ImageCombo::Item(const std::u16string& key) const
{
    int index = Find(key);
    if (index < 0)
        err::elementNotFound();
    return index;
}

} // namespace VocaryUI
