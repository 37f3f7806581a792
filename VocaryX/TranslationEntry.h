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
#include <unordered_map>
#include <vector>

namespace VocaryX {

class TranslationEntry {
public:
    // Gives the translation of a captured text (also given folded for the text store) in result (an
    // emptied buffer, reused between calls).
    using Lookup = std::function<void(std::string_view captured, FoldedView folded, std::string& result)>;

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

    size_t size() const noexcept { return size_; }
    // The captured texts recorded under (id, shown text), for tests: one per item that showed it.
    size_t count(uint16_t id, std::string_view shown) const;

private:
    // One window or menu item as recorded: the text it shows now (the key) and the text captured, with
    // the captured text folded once for every lookup to come.
    struct Record {
        Record(std::string shownText, std::string capturedText);

        std::string shown;
        std::string captured;
        std::string folded;
        uint64_t hash = 0;
    };

    void captureWindowText(win::HWND hWnd);
    void translateWindowText(win::HWND hWnd, const Lookup& lookup);
    // Translates the captured text recorded under (id, shown), re-keys the record under the result (cut to
    // keyLimit bytes) and hands the result to show. Nothing happens when there is no such record, when its
    // captured text is empty or when the translation is.
    template <class Show>
    void retranslate(uint16_t id, std::string_view shown, size_t keyLimit, const Lookup& lookup, Show&& show);

    win::HWND owner_;
    // By identifier, then in the order recorded. Records are only added, and only while the entry is
    // captured, so a record stays where it is while host code runs during a translation.
    std::unordered_map<uint16_t, std::vector<Record>> records_;
    size_t size_ = 0;
    std::string scratch_;      // the buffer of the lookups, lent out while one runs
    std::string shownBuffer_;  // the buffer of the window texts read, lent out the same way
};

} // namespace VocaryX
