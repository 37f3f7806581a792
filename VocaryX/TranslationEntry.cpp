#include "VocaryX/TranslationEntry.h"

#include "platform/locale/AnsiText.h"
#include "platform/win/WinApi.h"

#include <algorithm>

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
    std::string text = win::GetMenuString(menu, win::UINT(pos), win::MF_BYPOSITION);
    text.resize(cut(text, TranslationEntry::kMenuTextLimit).size());
    return text;
}

} // namespace

TranslationEntry::Record::Record(std::string shownText, std::string capturedText)
    : shown(std::move(shownText)), captured(std::move(capturedText))
{
    const FoldedKey key(captured);
    folded.assign(key.folded());
    hash = key.hash();
}

size_t TranslationEntry::count(uint16_t id, std::string_view shown) const
{
    auto it = records_.find(id);
    if (it == records_.end())
        return 0;
    return size_t(std::count_if(it->second.begin(), it->second.end(),
                                [shown](const Record& r) { return r.shown == shown; }));
}

template <class Show>
void TranslationEntry::retranslate(uint16_t id, std::string_view shown, size_t keyLimit, const Lookup& lookup,
                                   Show&& show)
{
    auto it = records_.find(id);
    if (it == records_.end())
        return;
    // The first record under the key, so that items sharing a key are served in turn: once translated, a
    // record is keyed by its new text and the next one is found.
    std::vector<Record>& records = it->second;
    auto found = std::find_if(records.begin(), records.end(), [shown](const Record& r) { return r.shown == shown; });
    if (found == records.end())
        return;
    const size_t index = size_t(found - records.begin());
    // An empty text is never looked up: an empty key in a dictionary would otherwise fill every blank
    // text box and untitled frame with its text.
    if (found->captured.empty())
        return;

    // The lookup may report to the spy server and the text may be shown through host code; whatever runs
    // there may translate again, so the buffer is lent out and the record found again by its place.
    std::string result = std::move(scratch_);
    result.clear();
    const Record& record = records[index];
    lookup(record.captured, FoldedView{record.folded, record.hash}, result);
    if (!result.empty()) {
        records[index].shown.assign(cut(result, keyLimit));
        show(result);
    }
    scratch_ = std::move(result);
}

// ---- windows ----

void TranslationEntry::captureWindowText(win::HWND hWnd)
{
    std::string text = win::GetWindowText(hWnd);
    std::vector<Record>& records = records_[uint16_t(hWnd)];
    if (std::any_of(records.begin(), records.end(), [&](const Record& r) { return r.shown == text; }))
        return;
    records.push_back({text, text});
    ++size_;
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
    // Lent out like the lookups' buffer: a translation may run another one meanwhile.
    std::string shown = std::move(shownBuffer_);
    win::GetWindowText(hWnd, shown);
    retranslate(uint16_t(hWnd), shown, kNoLimit, lookup,
                [hWnd](const std::string& text) { win::SetWindowText(hWnd, text); });
    shownBuffer_ = std::move(shown);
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
        records_[uint16_t(win::GetMenuItemID(menu, pos))].push_back({text, text});
        ++size_;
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
        retranslate(id, menuText(menu, pos), kMenuTextLimit, lookup, [menu, pos](const std::string& text) {
            win::SetMenuItemText(menu, win::UINT(pos), win::MF_BYPOSITION, text);
        });
        if (win::HMENU submenu = win::GetSubMenu(menu, pos))
            TranslateMenuItems(submenu, lookup);
    }
}

} // namespace VocaryX
