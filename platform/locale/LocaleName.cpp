#include "platform/locale/LocaleName.h"

#include <string_view>

#include <unicode/uloc.h>

namespace locale {

std::string icuLocaleOf(uint16_t id)
{
    char name[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode err = U_ZERO_ERROR;
    const int32_t length = uloc_getLocaleForLCID(id, name, sizeof name, &err);
    if (U_FAILURE(err) || err == U_STRING_NOT_TERMINATED_WARNING || length <= 0)
        return {};
    // Language 0 comes back as the root locale, which maps back to 0 but is no language.
    if (std::string_view(name) == "root" || (uloc_getLCID(name) & 0xFFFF) != id)
        return {};
    return name;
}

} // namespace locale
