// UTF-8 to UTF-16 for readers that convert many short texts: the text is appended to a buffer the reader
// keeps, so no string is made per text. The text comes out as fromUtf8 (Error.h) gives it.
#pragma once

#include <string>
#include <string_view>

namespace com {

void appendFromUtf8(std::u16string& out, std::string_view s);

} // namespace com
