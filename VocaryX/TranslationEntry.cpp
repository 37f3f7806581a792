#include "VocaryX/TranslationEntry.h"

#include "platform/locale/AnsiText.h"
#include "platform/win/WinApi.h"

namespace VocaryX {

namespace {

constexpr size_t kNoLimit = std::string::npos;

std::string_view cut(std::string_view text, size_t limit)
{
    return limit == kNoLimit ? text : locale::cutToBytes(text, limit);
}

// The text of a menu item as far as it is recorded and compared.
std::string menuText(win::HMENU menu, int pos)
{
    const std::string whole = win::GetMenuString(menu, win::UINT(pos), win::MF_BYPOSITION);
    return std::string(cut(whole, TranslationEntry::kMenuTextLimit));
}

} // namespace

size_t TranslationEntry::count(uint16_t id, std::string_view shown) const
{
    const std::pair<uint16_t, std::string_view> key(id, shown);
    auto [first, last] = entries_.equal_range(key);
    return size_t(std::distance(first, last));
}

bool TranslationEntry::retranslate(uint16_t id, std::string_view shown, size_t keyLimit, const Lookup& lookup,
                                   std::string& text)
{
    // The first text recorded under the key, so that items sharing a key are served in turn.
    const std::pair<uint16_t, std::string_view> key(id, shown);
    auto it = entries_.lower_bound(key);
    if (it == entries_.end() || it->first.first != id || it->first.second != shown)
        return false;
    // An empty text is never looked up: an empty key in a dictionary would otherwise fill every blank
    // text box and untitled frame with its text.
    if (it->second.empty())
        return false;

    // Out of the map while the lookup runs: the lookup may report to the spy server, and whatever answers
    // there may register, unregister or translate again.
    Entries::node_type node = entries_.extract(it);
    std::string result;
    lookup(node.mapped(), result);
    if (result.empty()) {
        entries_.insert(std::move(node));
        return false;
    }
    text = result;
    node.key().second = std::string(cut(result, keyLimit));
    entries_.insert(std::move(node));
    return true;
}

// ---- windows ----

void TranslationEntry::captureWindowText(win::HWND hWnd)
{
    Key key(uint16_t(hWnd), win::GetWindowText(hWnd));
    if (entries_.find(key) == entries_.end()) {
        std::string captured = key.second;
        entries_.emplace(std::move(key), std::move(captured));
    }
}

void TranslationEntry::CaptureWindowTree(win::HWND root)
{
    captureWindowText(root);
    win::EnumChildWindows(root, [this](win::HWND child) {
        captureWindowText(child);
        return true;
    });
}

void TranslationEntry::translateWindowText(win::HWND hWnd, const Lookup& lookup)
{
    std::string text;
    if (retranslate(uint16_t(hWnd), win::GetWindowText(hWnd), kNoLimit, lookup, text))
        win::SetWindowText(hWnd, text);
}

void TranslationEntry::TranslateWindowTree(win::HWND root, const Lookup& lookup)
{
    translateWindowText(root, lookup);
    win::EnumChildWindows(root, [&](win::HWND child) {
        translateWindowText(child, lookup);
        return true;
    });
}

// ---- menus ----

void TranslationEntry::CaptureMenuTexts(win::HMENU menu)
{
    const int count = win::GetMenuItemCount(menu);
    for (int pos = 0; pos < count; ++pos) {
        // Every item is recorded, also one that repeats an identifier and text already seen.
        std::string text = menuText(menu, pos);
        std::string captured = text;
        entries_.emplace(Key(uint16_t(win::GetMenuItemID(menu, pos)), std::move(text)), std::move(captured));
        if (win::HMENU submenu = win::GetSubMenu(menu, pos))
            CaptureMenuTexts(submenu);
    }
}

void TranslationEntry::TranslateMenuItems(win::HMENU menu, const Lookup& lookup)
{
    // The count is read afresh each time: what runs during a lookup may change the menu.
    for (int pos = 0; pos < win::GetMenuItemCount(menu); ++pos) {
        const uint16_t id = uint16_t(win::GetMenuItemID(menu, pos));
        if (id == 0)
            continue;  // a separator, with whatever it might open
        std::string text;
        if (retranslate(id, menuText(menu, pos), kMenuTextLimit, lookup, text))
            win::SetMenuItemText(menu, win::UINT(pos), win::MF_BYPOSITION, text);
        if (win::HMENU submenu = win::GetSubMenu(menu, pos))
            TranslateMenuItems(submenu, lookup);
    }
}

} // namespace VocaryX
