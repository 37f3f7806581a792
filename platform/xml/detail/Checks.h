#pragma once

#include "platform/xml/Error.h"
#include "platform/xml/detail/Names.h"
#include "platform/xml/detail/Utf.h"

#include <string>
#include <string_view>

namespace xml::detail {

// The UTF-8 form of a name given to the DOM; throws when it is no XML name.
inline std::string checkedName(std::u16string_view name) {
  std::string utf8 = toUtf8(name);
  if (!isName(utf8))
    throw Error("not an XML name: \"" + utf8 + "\"");
  return utf8;
}

// The UTF-8 form of a text given to the DOM; throws on U+0000, which pugixml
// would silently cut the text at and which XML cannot carry.
inline std::string checkedText(std::u16string_view text) {
  if (text.find(u'\0') != std::u16string_view::npos)
    throw Error("a text holds the character U+0000");
  return toUtf8(text);
}

}  // namespace xml::detail
