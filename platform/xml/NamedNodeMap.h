#pragma once

// The attributes of one element, by name and by position.

#include "platform/xml/Attribute.h"

#include <pugixml.hpp>

#include <cstddef>
#include <memory>
#include <string_view>

namespace xml {

namespace detail {
struct Store;
}

class NamedNodeMap {
public:
  // The attribute of that exact name, or a null attribute.
  Attribute getNamedItem(std::u16string_view name) const;

  // Sets `attribute`'s name and value on the element: an attribute of that name
  // takes the value in its place, otherwise a new one is added last. Returns the
  // element's attribute; `attribute` itself stays as it was.
  Attribute setNamedItem(const Attribute& attribute);

  std::size_t get_length() const;
  // The attribute at `index` (from 0) in document order, or a null attribute.
  Attribute item(std::size_t index) const;

private:
  friend class Element;
  NamedNodeMap(std::shared_ptr<detail::Store> store, pugi::xml_node element);

  std::shared_ptr<detail::Store> store_;
  pugi::xml_node element_;
};

}  // namespace xml
