// One language of a text store with its tables by section name. The names are ordered by their byte values
// (a name before every longer name it starts), which is the order of the all-volume fallback.
#pragma once

#include "VocaryX/SectionTable.h"

#include <map>
#include <string>

namespace VocaryX {

struct LanguageNode {
    uint16_t langID = 0;
    // std::less<std::string> compares as unsigned bytes.
    std::map<std::string, SectionTable*, std::less<>> tables;
};

} // namespace VocaryX
