#include "VocaryX/TranslationEntry.h"

#include "platform/locale/AnsiText.h"

#include <algorithm>
#include <cstring>

namespace VocaryX {

namespace {

// Room is kept in steps of eight bytes, so that a text that grows a little mostly stays where it is.
uint32_t roomFor(size_t size) { return uint32_t((size + 7) & ~size_t(7)); }

size_t slotOfId(uint16_t id, size_t mask) { return (size_t(id) * 0x9E3779B1u >> 8) & mask; }

} // namespace

// ---- remembered lookups ----

void LookupMemo::remember(uint64_t version, std::string_view text)
{
    // A text with a NUL is shown, and keys its record, only up to the NUL: it is looked up each time
    // rather than remembered, so that a remembered text is always one shown as it stands.
    if (text.find('\0') != std::string_view::npos)
        return;
    TranslationEntry::Record& record = entry_.records_[record_];
    std::swap(record.memo[0], record.memo[1]);
    if (record.shownIn >= 0)
        record.shownIn ^= 1;
    if (record.shownIn == 0) {
        // The text about to be overwritten is the shown one: the record takes a copy of its own first.
        const std::string shown(entry_.textAt(record.memo[0].text));
        record.shownIn = -1;
        entry_.store(record.shown, shown);
    }
    record.memo[0].version = version;
    entry_.store(record.memo[0].text, text);
}

// ---- texts ----

void TranslationEntry::store(Place& place, std::string_view text)
{
    if (text.size() > place.room) {
        unused_ += place.room;
        place.room = roomFor(text.size());
        place.at = uint32_t(texts_.size());
        texts_.resize(texts_.size() + place.room);
    }
    if (!text.empty())
        std::memcpy(texts_.data() + place.at, text.data(), text.size());
    place.size = uint32_t(text.size());
    if (unused_ > 4096 && unused_ > texts_.size() / 2)
        compact();
}

void TranslationEntry::compact()
{
    std::string texts;
    texts.reserve(texts_.size() - unused_);
    const auto move = [&](Place& place) {
        const uint32_t at = uint32_t(texts.size());
        texts.append(texts_, place.at, place.room);
        place.at = at;
    };
    for (Record& record : records_) {
        move(record.shown);
        move(record.memo[0].text);
        move(record.memo[1].text);
    }
    texts_.swap(texts);
    unused_ = 0;
}

// ---- the index by identifier ----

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

size_t TranslationEntry::findRecordByIndex(uint16_t id, std::string_view shown) noexcept
{
    for (uint32_t at = first(id); at != 0; at = records_[at - 1].next) {
        if (translation_detail::sameText(shownOf(records_[at - 1]), shown)) {
            cursor_ = at;
            return at - 1;
        }
    }
    const size_t nul = shown.find('\0');
    return nul == std::string_view::npos ? std::string::npos : findRecordByIndex(id, shown.substr(0, nul));
}

void TranslationEntry::add(uint16_t id, std::string_view text)
{
    Record record;
    record.id = id;
    record.captured = uint32_t(keys_.size());
    record.capturedSize = uint32_t(text.size());
    const FoldedKey key(text);
    keys_.append(text);
    keys_.append(key.folded());
    record.hash = key.hash();
    records_.push_back(record);
    recordCount_ = records_.size();
    store(records_.back().shown, text);

    const uint32_t added = uint32_t(records_.size());
    if (uint32_t at = first(id)) {
        while (records_[at - 1].next != 0)
            at = records_[at - 1].next;
        records_[at - 1].next = added;
        return;
    }
    records_.back().leads = true;
    if (firsts_.size() < 2 * records_.size()) {
        // The first record of every identifier into a table twice the size.
        firsts_.assign(std::max<size_t>(16, firsts_.size() * 2), First{});
        for (uint32_t at = 1; at <= added; ++at)
            if (records_[at - 1].leads)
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
        n += shownOf(records_[at - 1]) == shown;
    return n;
}

std::string_view TranslationEntry::menuKey(std::string_view text)
{
    return text.size() <= kMenuTextLimit ? text : locale::cutToBytes(text, kMenuTextLimit);
}

void TranslationEntry::rekey(size_t index, std::string_view result, size_t keyLimit)
{
    records_[index].shownIn = -1;
    store(records_[index].shown, result.size() <= keyLimit ? result : locale::cutToBytes(result, keyLimit));
}

// ---- windows ----

void TranslationEntry::CaptureWindowTree(win::HWND root)
{
    std::string buffer = std::move(shownBuffer_);
    win::WindowTextWalk walk(root);
    win::HWND hWnd = 0;
    std::string_view text;
    while (walk.next(hWnd, buffer, text)) {
        text = shownPart(text);
        if (findRecord(uint16_t(hWnd), text) == std::string::npos)
            add(uint16_t(hWnd), text);
    }
    shownBuffer_ = std::move(buffer);
}

// ---- menus ----

void TranslationEntry::CaptureMenuTexts(win::HMENU menu)
{
    std::string buffer = std::move(shownBuffer_);
    win::MenuItemView item;
    for (int pos = 0; win::ViewMenuItem(menu, pos, buffer, item); ++pos) {
        // Every item is recorded, also one that repeats an identifier and text already seen.
        add(uint16_t(item.id), menuKey(shownPart(item.text)));
        if (item.submenu != 0) {
            shownBuffer_ = std::move(buffer);
            CaptureMenuTexts(item.submenu);
            buffer = std::move(shownBuffer_);
        }
    }
    shownBuffer_ = std::move(buffer);
}

} // namespace VocaryX
