// One section name of a text store with its table per language. A translator binds to the volume node of
// its VolumeGUID and picks the table of its language from it.
#pragma once

#include "VocaryX/SectionTable.h"

#include <map>
#include <string>

namespace VocaryX {

struct VolumeNode {
    std::string name;
    std::map<uint16_t, SectionTable*> tables;

    SectionTable* table(uint16_t langID) const
    {
        auto it = tables.find(langID);
        return it == tables.end() ? nullptr : it->second;
    }
};

} // namespace VocaryX
