#pragma once

#include <string_view>

namespace xml::detail {

// Whether `name` (UTF-8) can stand as an element or attribute name in the
// written text. Qualified names ("VOCARY:Language", "xmlns:VOCARY") are names.
// Characters past ASCII are accepted without consulting the XML tables.
bool isName(std::string_view name);

}  // namespace xml::detail
