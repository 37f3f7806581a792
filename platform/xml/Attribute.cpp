/*
 * Reads and writes one pugixml attribute, converting its name and value between UTF-16 and the
 * stored text; every call first goes through checkedAttribute, which throws xml::Error for a null
 * handle.
 */
#include "platform/xml/Attribute.h"

#include "platform/xml/Error.h"
#include "platform/xml/detail/Checks.h"
#include "platform/xml/detail/Utf.h"

namespace xml {

Attribute::Attribute(std::shared_ptr<detail::Store> store, pugi::xml_attribute attribute)
    : store_(std::move(store)), attribute_(attribute) {}

const pugi::xml_attribute& Attribute::checkedAttribute() const {
  if (!attribute_)
    throw Error("null attribute");
  return attribute_;
}

std::u16string Attribute::get_name() const { return detail::toUtf16(checkedAttribute().name()); }

std::u16string Attribute::get_value() const { return detail::toUtf16(checkedAttribute().value()); }

void Attribute::put_value(std::u16string_view value) {
  // A copy of the handle, because set_value is not const; it still names the same stored
  // attribute.
  pugi::xml_attribute attribute = checkedAttribute();
  attribute.set_value(detail::checkedText(value).c_str());
}

}  // namespace xml
