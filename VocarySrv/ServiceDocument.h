// The XML documents that the service stores in database columns: each is made from a fixed root text, gets
// the VOCARY namespace declaration on its root, and is then filled by the object that owns the column.
#pragma once

#include "platform/xml/Document.h"
#include "platform/xml/Element.h"

#include <optional>
#include <string>
#include <string_view>

namespace VocarySrv {

// A document made from `rootText` (for instance "<Languages/>") whose root declares the namespace.
xml::Document newServiceDocument(std::u16string_view rootText);

// The root of `stored` parsed into `document`; a null element when the text is empty or not XML.
xml::Element parseStoredDocument(xml::Document& document, std::u16string_view stored);

// Sets an attribute through the element's owner document, replacing one of the same name.
void setAttribute(const xml::Element& element, std::u16string_view name, std::u16string_view value);

// The value of an attribute; nothing when the element has no attribute of that name.
std::optional<std::u16string> attributeText(const xml::Element& element, std::u16string_view name);

} // namespace VocarySrv
