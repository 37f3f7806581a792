#pragma once

// An element of a Document: a handle that is null (tests false) or names one
// element. It keeps its document's storage alive, so it stays valid after the
// element is removed from the tree or the document loads something else.
// Calls on a null element throw xml::Error.

#include "platform/xml/ElementView.h"
#include "platform/xml/NamedNodeMap.h"

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace xml {

class Document;
class Element;
using NodeList = std::vector<Element>;

namespace detail {
struct DocumentState;
struct Store;
}

class Element {
public:
  Element() = default;

  explicit operator bool() const { return !node_.empty(); }
  friend bool operator==(const Element& a, const Element& b) { return a.node_ == b.node_; }

  std::u16string get_tagName() const;
  std::u16string get_nodeName() const { return get_tagName(); }

  // The text of the element: its text and CDATA content and that of every
  // element below it, joined in document order, exactly as stored.
  std::u16string get_text() const;
  // Replaces every child by one text (none for an empty text). Throws
  // xml::Error for a text holding U+0000, which XML cannot carry.
  void put_text(std::u16string_view text);

  NamedNodeMap get_attributes() const;

  // Moves `child` (new, detached or elsewhere in the tree) to the end of this
  // element's children and returns it. Throws xml::Error when `child` is this
  // element or holds it, or belongs to another document.
  Element appendChild(const Element& child);

  // Takes `child` out of the tree and returns it; it stays usable and may be
  // appended again. Throws xml::Error when `child` is not a child of this element.
  Element removeChild(const Element& child);

  // The child elements whose name is exactly `name` (a qualified name such as
  // "VOCARY:Language" is taken literally), in document order.
  NodeList selectNodes(std::u16string_view name) const;
  // The first of them, or a null element.
  Element selectSingleNode(std::u16string_view name) const;
  // Every child element, in document order.
  NodeList childElements() const;

  // A light view of this element for a walk that reads a large document once
  // (see ElementView); a null view for a null element.
  ElementView view() const { return ElementView(node_); }

  // The parent element; null for the document element and for elements
  // outside the tree.
  Element get_parentNode() const;
  Document get_ownerDocument() const;

private:
  friend class Document;
  friend class NamedNodeMap;
  Element(std::shared_ptr<detail::DocumentState> owner, std::shared_ptr<detail::Store> store, pugi::xml_node node);

  const pugi::xml_node& checkedNode() const;
  Element wrap(pugi::xml_node node) const;

  std::shared_ptr<detail::DocumentState> owner_;
  std::shared_ptr<detail::Store> store_;
  pugi::xml_node node_;
};

}  // namespace xml
