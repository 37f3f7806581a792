// A keyed list of small icons, as the lists and combos of the library show them.
#pragma once

#include <QIcon>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace VocaryUI {

class ImageList {
public:
    // Adds an icon under key; a key the list holds already raises 35602.
    void Add(const std::u16string& key, const QIcon& icon);
    bool Contains(const std::u16string& key) const { return find(key) != nullptr; }
    // The icon under key; a missing key raises 35601.
    QIcon Icon(std::u16string_view key) const;
    int Count() const { return int(images_.size()); }
    void Clear() { images_.clear(); }

private:
    const QIcon* find(std::u16string_view key) const;
    std::vector<std::pair<std::u16string, QIcon>> images_;
};

} // namespace VocaryUI
