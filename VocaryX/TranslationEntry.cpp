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
void readMenuText(win::HMENU menu, int pos, std::string& text)
{
    win::GetMenuString(menu, win::UINT(pos), win::MF_BYPOSITION, text);
    text.resize(cut(text, TranslationEntry::kMenuTextLimit).size());
}

} // namespace

TranslationEntry::Record::Record(uint16_t recordId, std::string shownText, std::string capturedText)
    : shown(std::move(shownText)), id(recordId), captured(std::move(capturedText))
{
    const FoldedKey key(captured);
    folded.assign(key.folded());
    hash = key.hash();
}

namespace {

size_t slotOfId(uint16_t id, size_t mask) { return (size_t(id) * 0x9E3779B1u >> 8) & mask; }

} // namespace

uint32_t TranslationEntry::first(uint16_t id) const noexcept
{
    if (firsts_.empty())
        return 0;
    const size_t mask = firsts_.size() - 1;
    for (size_t i = slotOfId(id, mask);; i = (i + 1) & mask) {
        const First& slot = firsts_[i];
        if (slot.at == 0 || slot.id == id)
            return slot.at;
    }
}

size_t TranslationEntry::findRecord(uint16_t id, std::string_view shown) const noexcept
{
    for (uint32_t at = first(id); at != 0; at = records_[at - 1].next)
        if (records_[at - 1].shown == shown)
            return at - 1;
    return std::string::npos;
}

void TranslationEntry::add(uint16_t id, std::string shown, std::string captured)
{
    records_.emplace_back(id, std::move(shown), std::move(captured));
    const uint32_t added = uint32_t(records_.size());
    if (uint32_t at = first(id)) {
        while (records_[at - 1].next != 0)
            at = records_[at - 1].next;
        records_[at - 1].next = added;
        return;
    }
    if (firsts_.size() < 2 * records_.size()) {
        // The first record of every identifier (the one no other record chains to) into a table twice
        // the size.
        firsts_.assign(std::max<size_t>(16, firsts_.size() * 2), First{});
        std::vector<bool> chained(records_.size(), false);
        for (const Record& r : records_)
            if (r.next != 0)
                chained[r.next - 1] = true;
        for (uint32_t at = 1; at <= added; ++at)
            if (!chained[at - 1])
                placeFirst(at);
        return;
    }
    placeFirst(added);
}

void TranslationEntry::placeFirst(uint32_t at)
{
    const size_t mask = firsts_.size() - 1;
    const uint16_t id = records_[at - 1].id;
    size_t i = slotOfId(id, mask);
    while (firsts_[i].at != 0)
        i = (i + 1) & mask;
    firsts_[i] = {id, at};
}

size_t TranslationEntry::count(uint16_t id, std::string_view shown) const
{
    size_t n = 0;
    for (uint32_t at = first(id); at != 0; at = records_[at - 1].next)
        n += records_[at - 1].shown == shown;
    return n;
}

template <class Show>
void TranslationEntry::retranslate(uint16_t id, std::string_view shown, size_t keyLimit, const Lookup& lookup,
                                   Show&& show)
{
    // The first record under the key, so that items sharing a key are served in turn: once translated, a
    // record is keyed by its new text and the next one is found.
    const size_t index = findRecord(id, shown);
    if (index == std::string::npos)
        return;
    // An empty text is never looked up: an empty key in a dictionary would otherwise fill every blank
    // text box and untitled frame with its text.
    if (records_[index].captured.empty())
        return;

    // The lookup may report to the spy server and the text may be shown through host code; whatever runs
    // there may translate again, so the buffer is lent out and the record found again by its place.
    std::string result = std::move(scratch_);
    result.clear();
    Record& record = records_[index];
    lookup(record.captured, FoldedView{record.folded, record.hash}, record.memo, result);
    if (!result.empty()) {
        records_[index].shown.assign(cut(result, keyLimit));
        show(result);
    }
    scratch_ = std::move(result);
}

// ---- windows ----

void TranslationEntry::captureWindowText(win::HWND hWnd)
{
    std::string text = win::GetWindowText(hWnd);
    if (findRecord(uint16_t(hWnd), text) != std::string::npos)
        return;
    add(uint16_t(hWnd), text, text);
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
        std::string text;
        readMenuText(menu, pos, text);
        add(uint16_t(win::GetMenuItemID(menu, pos)), text, text);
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
        std::string shown = std::move(shownBuffer_);
        readMenuText(menu, pos, shown);
        retranslate(id, shown, kMenuTextLimit, lookup, [menu, pos](const std::string& text) {
            win::SetMenuItemText(menu, win::UINT(pos), win::MF_BYPOSITION, text);
        });
        shownBuffer_ = std::move(shown);
        if (win::HMENU submenu = win::GetSubMenu(menu, pos))
            TranslateMenuItems(submenu, lookup);
    }
}

} // namespace VocaryX
