#pragma once

// A light, read-only view of an element, for reading a large document once
// without a handle per node: names and values come as stored, in UTF-8, and
// moving to a child or a sibling copies nothing.
//
// A view borrows its document: use it only while an Element or Document of
// that document lives and nothing changes the tree.

#include <pugixml.hpp>

#include <optional>
#include <string_view>

namespace xml {

class ElementView {
public:
  ElementView() = default;

  explicit operator bool() const { return !node_.empty(); }

  std::string_view tagName() const { return node_.name(); }

  // The value of the attribute of exactly that name; nullopt when the element
  // has no such attribute.
  std::optional<std::string_view> attribute(const char* name) const {
    pugi::xml_attribute found = node_.attribute(name);
    if (!found)
      return std::nullopt;
    return std::string_view(found.value());
  }

  // The first child element and the next sibling element, skipping text and
  // other nodes; a null view when there is none.
  ElementView firstChildElement() const { return elementFrom(node_.first_child()); }
  ElementView nextSiblingElement() const { return elementFrom(node_.next_sibling()); }

private:
  friend class Element;
  explicit ElementView(pugi::xml_node node) : node_(node) {}

  static ElementView elementFrom(pugi::xml_node node) {
    while (node && node.type() != pugi::node_element)
      node = node.next_sibling();
    return ElementView(node);
  }

  pugi::xml_node node_;
};

}  // namespace xml
