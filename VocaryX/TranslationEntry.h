// The recorded texts of one registered root window (with all its descendants) or one registered menu
// (with all its submenus).
//
// Each window or menu item is known by a key of its 16-bit identifier (the low word of a window's handle,
// of an item's command identifier) and the text it shows now; the key leads to the text captured at
// registration, which is what every later translation looks up. After a translation the key holds the
// shown text, so the entry keeps in step with the screen: a window whose text the host has changed since
// matches no key and is left to the host.
//
// Several menu items may share a key (submenus all carry 0xFFFF; a menu may repeat an item), so a key
// holds one captured text per item that showed it, and translating one of them leaves the others theirs.
#pragma once

#include "platform/win/Types.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace VocaryX {

class TranslationEntry {
public:
    // Gives the translation of a captured text in result (which the caller reuses between calls).
    using Lookup = std::function<void(std::string_view captured, std::string& result)>;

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

    size_t size() const noexcept { return entries_.size(); }
    // The captured texts recorded under (id, shown text), for tests: one per item that showed it.
    size_t count(uint16_t id, std::string_view shown) const;

private:
    using Key = std::pair<uint16_t, std::string>;
    struct KeyLess {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const
        {
            if (a.first != b.first)
                return a.first < b.first;
            return std::string_view(a.second) < std::string_view(b.second);
        }
    };
    using Entries = std::multimap<Key, std::string, KeyLess>;

    void captureWindowText(win::HWND hWnd);
    void translateWindowText(win::HWND hWnd, const Lookup& lookup);
    // Translates the captured text recorded under (id, shown) and re-keys it under the result (cut to
    // keyLimit bytes). Gives the text to show, or false when the item is to be left alone: no such key,
    // an empty captured text or an empty translation.
    bool retranslate(uint16_t id, std::string_view shown, size_t keyLimit, const Lookup& lookup,
                     std::string& text);

    win::HWND owner_;
    Entries entries_;
};

} // namespace VocaryX
