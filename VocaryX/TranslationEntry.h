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
#pragma once

#include "VocaryX/FoldedTextMap.h"
#include "platform/win/Types.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace VocaryX {

// What a recorded text remembers of its lookups: the text a table gave it, good while that table is
// unchanged, i.e. while its version is the one remembered (versions are unique to a table). The two
// tables asked last are kept, as a user switches between two languages most often.
class LookupMemo {
public:
    // The text remembered for the table at version, or null.
    const std::string* find(uint64_t version) const noexcept
    {
        for (const Slot& slot : slots_)
            if (slot.version == version && version != 0)
                return &slot.text;
        return nullptr;
    }
    void remember(uint64_t version, std::string_view text)
    {
        std::swap(slots_[0], slots_[1]);
        slots_[0].version = version;
        slots_[0].text.assign(text);
    }

private:
    struct Slot {
        uint64_t version = 0;
        std::string text;
    };
    Slot slots_[2];
};

class TranslationEntry {
public:
    // Gives the translation of a captured text (also given folded for the text store) in result (an
    // emptied buffer, reused between calls); memo is the captured text's own, for the lookup to use.
    using Lookup =
        std::function<void(std::string_view captured, FoldedView folded, LookupMemo& memo, std::string& result)>;

    // Menu items are recorded and compared by their first bytes only, as far as a 255-character buffer
    // holds them; the cut never splits a character.
    static constexpr size_t kMenuTextLimit = 254;

    // owner: the window whose menu bar is redrawn after a menu entry is translated; 0 for none and for
    // window entries.
    explicit TranslationEntry(win::HWND owner = 0) : owner_(owner) {}

    win::HWND owner() const noexcept { return owner_; }

    // Records the text of root and of every descendant.
    void CaptureWindowTree(win::HWND root);
    // Replaces the text of root and of every recorded descendant by the translation of its captured text.
    void TranslateWindowTree(win::HWND root, const Lookup& lookup);

    // Records the text of every item of menu and of its submenus, separators included.
    void CaptureMenuTexts(win::HMENU menu);
    // Replaces the text of every recorded item of menu and of its submenus; separators are left alone.
    void TranslateMenuItems(win::HMENU menu, const Lookup& lookup);

    size_t size() const noexcept { return records_.size(); }
    // The captured texts recorded under (id, shown text), for tests: one per item that showed it.
    size_t count(uint16_t id, std::string_view shown) const;

private:
    // One window or menu item as recorded: the text it shows now (the key) and the text captured, with
    // the captured text folded once for every lookup to come.
    // What every translation reads comes first, so that it shares the fewest cache lines.
    struct Record {
        Record(uint16_t id, std::string shownText, std::string capturedText);

        std::string shown;
        LookupMemo memo;
        uint32_t next = 0;  // the next record of the same identifier: its position + 1, 0 for none
        uint16_t id;
        std::string captured;
        std::string folded;
        uint64_t hash = 0;
    };
    // A slot of the index by identifier: the identifier and the position + 1 of its first record; 0 for
    // an empty slot.
    struct First {
        uint16_t id = 0;
        uint32_t at = 0;
    };

    void captureWindowText(win::HWND hWnd);
    void translateWindowText(win::HWND hWnd, const Lookup& lookup);
    // Translates the captured text recorded under (id, shown), re-keys the record under the result (cut to
    // keyLimit bytes) and hands the result to show. Nothing happens when there is no such record, when its
    // captured text is empty or when the translation is.
    template <class Show>
    void retranslate(uint16_t id, std::string_view shown, size_t keyLimit, const Lookup& lookup, Show&& show);
    // The position + 1 of the first record of the identifier, 0 for none.
    uint32_t first(uint16_t id) const noexcept;
    // The position of the first record of (id, shown), or npos.
    size_t findRecord(uint16_t id, std::string_view shown) const noexcept;
    void add(uint16_t id, std::string shown, std::string captured);
    // Puts the record at position + 1 at into firsts_ as its identifier's first.
    void placeFirst(uint32_t at);

    win::HWND owner_;
    // In the order recorded, those of one identifier chained from the first. Records are only added, and
    // only while the entry is captured, so a record stays at its position while host code runs during a
    // translation.
    std::vector<Record> records_;
    // Open addressing by identifier, a power of two in size, at most half full.
    std::vector<First> firsts_;
    std::string scratch_;      // the buffer of the lookups, lent out while one runs
    std::string shownBuffer_;  // the buffer of the window texts read, lent out the same way
};

} // namespace VocaryX
