/*
 * Checks names with ASCII rules. Letters, '_' and ':' may start a name, and digits, '-' and '.'
 * may follow. Every byte from 0x80 up passes in either place.
 */
#include "platform/xml/detail/Names.h"

namespace xml::detail {

namespace {

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

bool canStart(char c) {
  return isAsciiLetter(c) || c == '_' || c == ':' || static_cast<unsigned char>(c) >= 0x80;
}

bool canFollow(char c) { return canStart(c) || isAsciiDigit(c) || c == '-' || c == '.'; }

}  // namespace

bool isName(std::string_view name) {
  // An empty name fails, and so does one starting with a digit, '-' or '.', such as "1a" or "-x".
  if (name.empty() || !canStart(name.front()))
    return false;
  for (char c : name.substr(1)) {
    if (!canFollow(c))
      return false;
  }
  return true;
}

}  // namespace xml::detail
