/*
 * Gives DOM-style access to one element's attributes through pugixml. Names arrive as UTF-16 and
 * are turned into UTF-8 for lookup. Every Attribute returned carries the shared store, so it stays
 * usable as long as that handle lives.
 */
#include "platform/xml/NamedNodeMap.h"

#include "platform/xml/Error.h"
#include "platform/xml/detail/Utf.h"

namespace xml {

NamedNodeMap::NamedNodeMap(std::shared_ptr<detail::Store> store, pugi::xml_node element)
    : store_(std::move(store)), element_(element) {}

Attribute NamedNodeMap::getNamedItem(std::u16string_view name) const {
  // A name the element lacks gives an empty pugixml attribute, which comes back as a null
  // Attribute rather than an error.
  return Attribute(store_, element_.attribute(detail::toUtf8(name).c_str()));
}

Attribute NamedNodeMap::setNamedItem(const Attribute& attribute) {
  if (!attribute)
    throw Error("null attribute");
  const pugi::char_t* name = attribute.attribute_.name();
  pugi::xml_attribute target = element_.attribute(name);
  // Setting an element's own attribute onto it changes nothing, so the same handle is returned.
  if (target == attribute.attribute_)
    return attribute;
  // Only a name not yet present is appended, so setting the same name twice replaces the value
  // instead of doubling the attribute.
  if (!target)
    target = element_.append_attribute(name);
  target.set_value(attribute.attribute_.value());
  return Attribute(store_, target);
}

std::size_t NamedNodeMap::get_length() const {
  std::size_t count = 0;
  for (pugi::xml_attribute attribute = element_.first_attribute(); attribute; attribute = attribute.next_attribute())
    ++count;
  return count;
}

Attribute NamedNodeMap::item(std::size_t index) const {
  pugi::xml_attribute attribute = element_.first_attribute();
  // An index at or past the count runs off the end and gives a null attribute.
  for (; attribute && index > 0; --index)
    attribute = attribute.next_attribute();
  return Attribute(store_, attribute);
}

}  // namespace xml
