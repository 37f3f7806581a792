// The language catalogue: the 67 languages the text objects know, keyed by "L" and the decimal LangID, in a
// fixed order. One instance per thread, made on first use (see ThreadState).
#pragma once

#include "KelbVocary/LangStub.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace KelbVocary {

using StubRef = std::shared_ptr<const LangStub>;

// One row of the built-in table.
struct CatalogueRow {
    int32_t langID;
    std::u16string_view name;
    std::u16string_view alias;
    bool rightToLeft;
};

// The built-in rows in catalogue order.
std::span<const CatalogueRow> catalogueRows();

class LangStubs {
public:
    // Filled from the built-in table, row by row.
    LangStubs();
    // An empty catalogue; for tests of Add.
    struct Empty {};
    explicit LangStubs(Empty) {}

    // Makes a record and appends it under its key. Raises 10 "Alias blank" for an empty alias and the
    // collection's error 457 for a key that is already present.
    void Add(int32_t langID, std::u16string_view langName, std::u16string_view alias, bool rightToLeft);

    // Lookups raise the collection's errors: 5 for an unknown key or id, 9 for a position outside 1..Count.
    StubRef LangItem(int32_t langID) const;
    StubRef KeyItem(std::u16string_view key) const;
    StubRef IndexItem(uint8_t position) const;
    uint8_t Count() const { return uint8_t(records_.size()); }

    // The record under the key, or null; for callers that must not fail.
    StubRef find(std::u16string_view key) const;

private:
    std::vector<StubRef> records_;
    std::unordered_map<std::u16string, size_t> byKey_;
};

// The text form of a key that lookups compare: letters a to z upper-cased, as the collection compares keys.
std::u16string foldKey(std::u16string_view key);
// Two keys compared that way.
bool sameKey(std::u16string_view a, std::u16string_view b);

} // namespace KelbVocary
