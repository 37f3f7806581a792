/*
 * Keeps icons in a vector of key and icon pairs, in the order added. Lookups compare keys one by
 * one, and Add refuses a key that is already present.
 */
#include "VocaryUI/ImageList.h"

#include "VocaryUI/Errors.h"

namespace VocaryUI {

void ImageList::Add(const std::u16string& key, const QIcon& icon)
{
    if (Contains(key))
        err::keyNotUnique();
    images_.emplace_back(key, icon);
}

QIcon ImageList::Icon(std::u16string_view key) const
{
    const QIcon* icon = find(key);
    if (!icon)
        err::elementNotFound();
    return *icon;
}

const QIcon* ImageList::find(std::u16string_view key) const
{
    for (const auto& [k, icon] : images_)
        if (k == key)
            return &icon;
    return nullptr;
}

} // namespace VocaryUI
