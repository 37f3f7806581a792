#include "VocaryX/SectionTable.h"

namespace VocaryX {

bool SectionTable::SetKey(std::string_view key, std::string_view value)
{
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        it->second.assign(value);
        return true;
    }
    entries_.emplace(folded(key), std::string(value));
    return false;
}

} // namespace VocaryX
