#pragma once

// A light, read-only view of an element, for reading a large document once
// without a handle per node: names and values come as stored, in UTF-8, and
// moving to a child or a sibling copies nothing.
//
// A view borrows its document: use it only while an Element or Document of
// that document lives and nothing changes the tree.

#include <pugixml.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace xml {

class ElementView {
public:
  ElementView() = default;

  explicit operator bool() const { return !node_.empty(); }

  std::string_view tagName() const { return node_.name(); }
  // Whether the tag is exactly name, without measuring the tag first.
  bool tagIs(std::string_view name) const { return sameName(node_.name(), name); }

  // The value of the attribute of exactly that name; nullopt when the element
  // has no such attribute. The names are compared here, as the element's few
  // attributes are walked, rather than through a library call per name.
  std::optional<std::string_view> attribute(std::string_view name) const {
    for (pugi::xml_attribute a = node_.first_attribute(); a; a = a.next_attribute())
      if (sameName(a.name(), name))
        return std::string_view(a.value());
    return std::nullopt;
  }

  // The first child element and the next sibling element, skipping text and
  // other nodes; a null view when there is none.
  ElementView firstChildElement() const { return elementFrom(node_.first_child()); }
  ElementView nextSiblingElement() const { return elementFrom(node_.next_sibling()); }

  // Appends the element and everything below it to out in UTF-8, exactly as
  // its document's text holds them, without copying the tree first.
  void appendXml(std::string& out) const;

private:
  friend class Element;
  explicit ElementView(pugi::xml_node node) : node_(node) {}

  // Whether the stored name (ended by a null) is name: the walk stops at the
  // stored name's null, so nothing past it is read, even for a name that holds
  // a null itself.
  static bool sameName(const char* stored, std::string_view name) {
    for (size_t i = 0; i < name.size(); ++i)
      if (stored[i] != name[i] || stored[i] == '\0')
        return false;
    return stored[name.size()] == '\0';
  }

  static ElementView elementFrom(pugi::xml_node node) {
    while (node && node.type() != pugi::node_element)
      node = node.next_sibling();
    return ElementView(node);
  }

  pugi::xml_node node_;
};

}  // namespace xml
