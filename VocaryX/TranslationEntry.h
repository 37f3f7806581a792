// The recorded texts of one registered root window (with all its descendants) or one registered menu
// (with all its submenus).
//
// Each window or menu item is known by a key of its 16-bit identifier (the low word of a window's handle,
// of an item's command identifier) and the text it shows now; the key leads to the text captured at
// registration, which is what every later translation looks up. After a translation the key holds the
// shown text, so the entry keeps in step with the screen: a window whose text the host has changed since
// matches no key and is left to the host.
//
// Several menu items may share a key (submenus all carry 0xFFFF; a menu may repeat an item), so each item
// keeps a record of its own, and translating one of them leaves the others to be found under the key.
//
// A language switch walks every record of a form, so the records are small and hold no text of their own:
// the texts sit in two blocks of the entry, in the order the records were made, and the records point into
// them. The captured texts never change after registration; the shown texts and the remembered lookups
// change with every switch and are written in place wherever the new text fits. A record whose shown text
// is what one of its remembered lookups gave points at that text instead of holding a copy, so that a
// switch back to a language asked before writes no text of the entry at all.
#pragma once

#include "VocaryX/FoldedTextMap.h"
#include "platform/win/Types.h"
#include "platform/win/WinApi.h"
#include "platform/win/WindowSystem.h"
#include "platform/win/WindowTextWalk.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace VocaryX {

class TranslationEntry;

namespace translation_detail {

inline uint64_t load8(const char* p) noexcept
{
    uint64_t x;
    std::memcpy(&x, p, 8);
    return x;
}

inline uint32_t load4(const char* p) noexcept
{
    uint32_t x;
    std::memcpy(&x, p, 4);
    return x;
}

// Texts compared without a call, sixteen bytes at a time where the processor has the instructions, else
// eight: every window and item of a form is compared once per switch, and its text is short. The last
// block is compared as one, overlapping the ones before.
inline bool sameText(std::string_view a, std::string_view b) noexcept
{
    if (a.size() != b.size())
        return false;
    const size_t n = a.size();
    const char* x = a.data();
    const char* y = b.data();
#if defined(__SSE2__)
    if (n >= 16) {
        const auto same16 = [](const char* p, const char* q) {
            const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
            return _mm_movemask_epi8(_mm_cmpeq_epi8(u, v)) == 0xFFFF;
        };
        // Most texts of a form take two blocks, compared with no loop.
        if (n > 32) {
            for (size_t i = 16; i + 16 < n; i += 16)
                if (!same16(x + i, y + i))
                    return false;
        }
        return same16(x, y) && same16(x + n - 16, y + n - 16);
    }
#else
    if (n >= 16) {
        for (size_t i = 0; i + 8 < n; i += 8)
            if (load8(x + i) != load8(y + i))
                return false;
        return load8(x + n - 8) == load8(y + n - 8);
    }
#endif
    if (n >= 8)
        return load8(x) == load8(y) && load8(x + n - 8) == load8(y + n - 8);
    if (n >= 4)
        return load4(x) == load4(y) && load4(x + n - 4) == load4(y + n - 4);
    for (size_t i = 0; i < n; ++i)
        if (x[i] != y[i])
            return false;
    return true;
}

} // namespace translation_detail

// What a recorded text remembers of its lookups: the text a table gave it, good while that table is
// unchanged, i.e. while its version is the one remembered (versions are unique to a table). The two
// tables asked last are kept, as a user switches between two languages most often. A memo is handed to
// the lookup of one record and speaks for that record.
class LookupMemo {
public:
    friend class Translator;
    // The text remembered for the table at version, or nothing. The view lasts until the entry's texts
    // are next written.
    std::optional<std::string_view> find(uint64_t version) noexcept;
    // text must not be a view into the entry. A text that holds a NUL is not remembered.
    void remember(uint64_t version, std::string_view text);

private:
    friend class TranslationEntry;
    LookupMemo(TranslationEntry& entry, uint32_t record) noexcept : entry_(entry), record_(record) {}

    TranslationEntry& entry_;
    uint32_t record_;
};

class TranslationEntry {
public:
    friend class Translator;
    // Menu items are recorded and compared by their first bytes only, as far as a 255-character buffer
    // holds them; the cut never splits a character.
    static constexpr size_t kMenuTextLimit = 254;
    static constexpr size_t kNoLimit = std::string::npos;

    // owner: the window whose menu bar is redrawn after a menu entry is translated; 0 for none and for
    // window entries.
    explicit TranslationEntry(win::HWND owner = 0) : owner_(owner) {}

    win::HWND owner() const noexcept { return owner_; }

    // The translations below take a lookup with two calls, both made once per recorded text met, where
    // they can be inlined: a switch runs them for every item of a form.
    //  - lookup.memoVersion() gives the version of the table whose remembered texts stand for a lookup
    //    now, 0 for none. A recorded text that remembers what that table gave it shows that text again
    //    without a lookup.
    //  - lookup(captured, folded, memo, result) gives the translation of any other captured text (also
    //    given folded for the text store) in result, an emptied buffer reused between calls, and returns
    //    a view of it; memo is the captured text's own, for the lookup to use.

    // Records the text of root and of every descendant.
    void CaptureWindowTree(win::HWND root);
    // Replaces the text of root and of every recorded descendant by the translation of its captured text.
    template <class Lookup>
    void TranslateWindowTree(win::HWND root, Lookup&& lookup);

    // Records the text of every item of menu and of its submenus, separators included.
    void CaptureMenuTexts(win::HMENU menu);
    // Replaces the text of every recorded item of menu and of its submenus; separators are left alone.
    template <class Lookup>
    void TranslateMenuItems(win::HMENU menu, Lookup&& lookup);

    size_t size() const noexcept { return records_.size(); }
    // The captured texts recorded under (id, shown text), for tests: one per item that showed it.
    size_t count(uint16_t id, std::string_view shown) const;

private:
    friend class LookupMemo;

    // Where a text of a record lies in texts_: its size and the room kept for it there.
    struct Place {
        uint32_t at = 0;
        uint32_t size = 0;
        uint32_t room = 0;
    };
    struct Memo {
        uint64_t version = 0;  // 0: nothing remembered
        Place text;            // never holds a NUL
    };
    // One window or menu item as recorded: the text it shows now (the key), what the last two tables gave
    // it, and the text captured, which keys_ holds followed by its fold.
    struct Record {
        uint32_t next = 0;     // the next record of the same identifier: its position + 1, 0 for none
        uint16_t id = 0;
        bool leads = false;    // the first record of its identifier
        int8_t shownIn = -1;   // the memo whose text is the shown text, -1 when shown holds it
        Place shown;           // the shown text, or, while shownIn points at a memo, room kept for it
        Memo memo[2];          // the table asked last first
        uint32_t captured = 0; // where the captured text starts in keys_
        uint32_t capturedSize = 0;
        uint64_t hash = 0;     // of the folded captured text
    };
    // A slot of the index by identifier: the identifier and the position + 1 of its first record; 0 for
    // an empty slot.
    struct First {
        uint16_t id = 0;
        uint32_t at = 0;
    };

    // Translates the captured text recorded under (id, shown), re-keys the record under the result as it is
    // shown (up to a NUL it holds, cut to keyLimit bytes) and hands that to show. shown is not read once the
    // lookup has begun. Nothing happens when there is no such record, when its captured text is empty or when
    // the translation is. result is the lookups' buffer, lent out by the walk. show is given a text without
    // a NUL, which it puts on the screen as it stands.
    template <class Lookup, class Show>
    void retranslate(uint16_t id, std::string_view shown, size_t keyLimit, Lookup& lookup, std::string& result,
                     Show&& show);
    // A menu item's text as far as it is recorded and compared.
    static std::string_view menuKey(std::string_view text);
    // A text as a window or item shows it: up to its first NUL, as the window services take and give texts.
    // The records are keyed by such texts only.
    static std::string_view shownPart(std::string_view text) noexcept
    {
        return text.substr(0, text.find('\0'));
    }
    // Keys the record at index by result (never a view into texts_, holding no NUL), cut to keyLimit bytes.
    void rekey(size_t index, std::string_view result, size_t keyLimit);
    // The text a record is keyed by.
    std::string_view shownOf(const Record& r) const noexcept
    {
        return textAt(r.shownIn < 0 ? r.shown : r.memo[r.shownIn].text);
    }
    // The position + 1 of the first record of the identifier, 0 for none.
    uint32_t first(uint16_t id) const noexcept;
    // The position of the first record of (id, shown), or npos. A walk meets the records in the order it
    // made them, so the record after the last one found is tried first.
    size_t findRecord(uint16_t id, std::string_view shown) noexcept
    {
        // The record a walk expects next is the first of (id, shown) when it leads its identifier.
        if (cursor_ < recordCount_) {
            const Record& expected = records_[cursor_];
            if (expected.id == id && expected.leads && translation_detail::sameText(shownOf(expected), shown))
                return cursor_++;
        }
        return findRecordByIndex(id, shown);
    }
    // The same through the index by identifier. A text read may hold a NUL, which no key does: it is found
    // by what lies before the NUL, which is what the window or item shows.
    size_t findRecordByIndex(uint16_t id, std::string_view shown) noexcept;
    void add(uint16_t id, std::string_view text);
    // Puts the record at position + 1 at into firsts_ as its identifier's first.
    void placeFirst(uint32_t at);

    std::string_view textAt(const Place& place) const noexcept
    {
        return std::string_view(texts_.data() + place.at, place.size);
    }
    std::string_view capturedOf(const Record& r) const noexcept
    {
        return std::string_view(keys_.data() + r.captured, r.capturedSize);
    }
    FoldedView foldedOf(const Record& r) const noexcept
    {
        return {std::string_view(keys_.data() + r.captured + r.capturedSize, r.capturedSize), r.hash};
    }
    // Writes text (never a view into texts_) into the place, where it fits, else into new room at the
    // end of texts_.
    void store(Place& place, std::string_view text);
    // Lays the texts out afresh, each record's together, once the room left behind by grown texts
    // outweighs the texts in use.
    void compact();

    win::HWND owner_;
    // In the order recorded, those of one identifier chained from the first. Records are only added, and
    // only while the entry is captured, so a record stays at its position while host code runs during a
    // translation; so do the captured texts in keys_.
    std::vector<Record> records_;
    std::string keys_;
    // The shown and remembered texts. Written while translating: no view into it is kept across a call
    // that may run host code.
    std::string texts_;
    size_t unused_ = 0;  // bytes of texts_ that no place holds any more
    // Open addressing by identifier, a power of two in size, at most half full.
    std::vector<First> firsts_;
    size_t cursor_ = 0;          // where findRecord looks first
    size_t recordCount_ = 0;     // records_.size(), kept beside it for findRecord
    std::string scratch_;        // the buffer of the lookups, lent out while one runs
    std::string shownBuffer_;    // the buffer of the texts read, lent out the same way
    win::WindowList descendants_;  // of the root window, as the last walk took them; lent out the same way
};

inline std::optional<std::string_view> LookupMemo::find(uint64_t version) noexcept
{
    if (version == 0)
        return std::nullopt;
    const TranslationEntry::Memo* memo = entry_.records_[record_].memo;
    for (int i = 0; i < 2; ++i) {
        if (memo[i].version == version)
            return entry_.textAt(memo[i].text);
    }
    return std::nullopt;
}

template <class Lookup, class Show>
void TranslationEntry::retranslate(uint16_t id, std::string_view shown, size_t keyLimit, Lookup& lookup,
                                   std::string& result, Show&& show)
{
    // The first record under the key, so that items sharing a key are served in turn: once translated, a
    // record is keyed by its new text and the next one is found.
    const size_t index = findRecord(id, shown);
    if (index == std::string::npos)
        return;
    // An empty text is never looked up: an empty key in a dictionary would otherwise fill every blank
    // text box and untitled frame with its text.
    if (records_[index].capturedSize == 0)
        return;

    std::string_view text;
    int remembered = -1;  // the memo whose text stands for the lookup
    if (const uint64_t version = lookup.memoVersion()) {
        const Memo* memo = records_[index].memo;
        remembered = memo[0].version == version ? 0 : memo[1].version == version ? 1 : -1;
        if (remembered >= 0)
            text = textAt(memo[remembered].text);
    }
    if (remembered < 0) {
        // The lookup may report to the spy server and the text may be shown through host code; whatever
        // runs there may translate again, so the record is found again by its place.
        result.clear();
        const Record& record = records_[index];
        LookupMemo memo(*this, uint32_t(index));
        text = lookup(capturedOf(record), foldedOf(record), memo, result);
    }
    if (text.empty())
        return;
    if (remembered >= 0 && text.size() <= keyLimit) {
        // Keyed by the remembered text itself; no text of the entry is written before it is shown, and
        // showing it reads it before any host code runs.
        records_[index].shownIn = int8_t(remembered);
        show(text);
        return;
    }
    if (remembered >= 0) {
        result.assign(text);
        text = result;
    } else {
        // A text looked up that holds a NUL is shown up to it, and the record is keyed by what is shown,
        // so that the next translation knows the window or item again.
        text = shownPart(text);
    }
    rekey(index, text, keyLimit);
    show(text);
}

template <class Lookup>
void TranslationEntry::TranslateWindowTree(win::HWND root, Lookup&& lookup)
{
    // The buffers are lent out for the walk: a translation may run another one meanwhile, which then
    // makes buffers of its own.
    std::string buffer = std::move(shownBuffer_);
    std::string result = std::move(scratch_);
    win::WindowList descendants = std::move(descendants_);
    descendants_ = {};
    {
        win::WindowTextWalk walk(root, descendants);
        win::WindowSystem& system = walk.windowSystem();
        win::HWND hWnd = 0;
        std::string_view shown;
        while (walk.next(hWnd, buffer, shown))
            retranslate(uint16_t(hWnd), shown, kNoLimit, lookup, result,
                        [hWnd, &system](std::string_view text) { system.setWindowText(hWnd, text); });
    }
    shownBuffer_ = std::move(buffer);
    scratch_ = std::move(result);
    descendants_ = std::move(descendants);
}

template <class Lookup>
void TranslationEntry::TranslateMenuItems(win::HMENU menu, Lookup&& lookup)
{
    // Each item is read when its turn comes, the submenu it opens after its translation: what runs
    // during a lookup may change the menu.
    std::string buffer = std::move(shownBuffer_);
    std::string result = std::move(scratch_);
    win::WindowSystem& system = win::system();
    win::MenuItemView item;
    for (int pos = 0; win::ViewMenuItem(system, menu, pos, buffer, item); ++pos) {
        if (uint16_t(item.id) == 0)
            continue;  // a separator, with whatever it might open
        retranslate(uint16_t(item.id), menuKey(item.text), kMenuTextLimit, lookup, result,
                    [menu, pos, &system](std::string_view text) {
                        system.setMenuItemText(menu, win::UINT(pos), text);
                    });
        if (win::HMENU submenu = win::GetSubMenu(system, menu, pos)) {
            shownBuffer_ = std::move(buffer);
            scratch_ = std::move(result);
            TranslateMenuItems(submenu, lookup);
            buffer = std::move(shownBuffer_);
            result = std::move(scratch_);
        }
    }
    shownBuffer_ = std::move(buffer);
    scratch_ = std::move(result);
}

} // namespace VocaryX
