// Small DOM helpers shared by the text objects: attributes made through the owner document, as the DOM
// wants them, and the namespace declaration.
#pragma once

#include "platform/xml/Element.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace KelbVocary {

// Creates the attribute through the element's owner document and sets it on the element, replacing one of
// the same name.
void setAttribute(xml::Element element, std::u16string_view name, std::u16string_view value);

// The attribute's text, or nothing when the element has no attribute of that name.
std::optional<std::u16string> attributeText(xml::Element element, std::u16string_view name);

// Declares a namespace on the element: an attribute "xmlns" (empty prefix) or "xmlns:" and the prefix, whose
// value is the URI.
void AddNameSpaceAttribute(xml::Element element, std::u16string_view prefix, std::u16string_view uri);

// An attribute text read as a 32-bit number the way automation converts text (blanks allowed, rounded to
// the nearest integer); nothing when it is not a number or out of range.
std::optional<int32_t> parseLong(std::u16string_view text);

// An attribute text read as a Boolean: "True" or "False" in any letter case, or a number (0 is false).
std::optional<bool> parseBoolean(std::u16string_view text);

} // namespace KelbVocary
