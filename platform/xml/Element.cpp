/*
 * Implements the element handle over pugixml nodes. Each Element carries the document state, for
 * get_ownerDocument, and the store whose tree holds its node, and wrap gives every new handle the
 * same two. An element that leaves the tree is never destroyed: removeChild and put_text move it
 * under the store's limbo node, so every handle still names a live node. get_parentNode hides
 * limbo as a parent, and moves between documents are refused by comparing stores.
 */
#include "platform/xml/Element.h"

#include "platform/xml/Document.h"
#include "platform/xml/Error.h"
#include "platform/xml/detail/Checks.h"
#include "platform/xml/detail/Store.h"
#include "platform/xml/detail/Utf.h"
#include "platform/xml/detail/Writer.h"

#include <cstring>

namespace xml {

Element::Element(std::shared_ptr<detail::DocumentState> owner, std::shared_ptr<detail::Store> store,
                 pugi::xml_node node)
    : owner_(std::move(owner)), store_(std::move(store)), node_(node) {}

const pugi::xml_node& Element::checkedNode() const {
  if (!node_)
    throw Error("null element");
  return node_;
}

// A missing node gives a null Element rather than a handle holding the owner, so callers can test
// the result.
Element Element::wrap(pugi::xml_node node) const {
  if (!node)
    return {};
  return Element(owner_, store_, node);
}

std::u16string Element::get_tagName() const { return detail::toUtf16(checkedNode().name()); }

std::u16string Element::get_text() const {
  const pugi::xml_node root = checkedNode();
  std::string text;
  // Depth first without recursion, in document order.
  pugi::xml_node node = root.first_child();
  while (node) {
    pugi::xml_node_type type = node.type();
    if (type == pugi::node_pcdata || type == pugi::node_cdata)
      text += node.value();
    if (type == pugi::node_element && node.first_child()) {
      node = node.first_child();
      continue;
    }
    // Climb until a node has a next sibling, stopping at root; for <r><a><b/></a>c</r>, after b it
    // climbs to a, then moves on to the text c.
    while (node != root && !node.next_sibling())
      node = node.parent();
    // Reaching root ends the walk, so the siblings of root are never visited.
    node = node == root ? pugi::xml_node() : node.next_sibling();
  }
  return detail::toUtf16(text);
}

void Element::put_text(std::u16string_view text) {
  pugi::xml_node node = checkedNode();
  std::string value = detail::checkedText(text);
  // Child elements may still be held by handles: move them out of the tree
  // rather than destroy them. Other children have no handles.
  while (pugi::xml_node child = node.first_child()) {
    if (child.type() == pugi::node_element)
      store_->limbo.append_move(child);
    else
      node.remove_child(child);
  }
  if (!value.empty())
    node.append_child(pugi::node_pcdata).set_value(value.c_str());
}

NamedNodeMap Element::get_attributes() const { return NamedNodeMap(store_, checkedNode()); }

Element Element::appendChild(const Element& child) {
  pugi::xml_node node = checkedNode();
  pugi::xml_node moving = child.checkedNode();
  // Stores are compared, not owners: an element made before the document loaded again belongs to
  // the old store and is refused.
  if (child.store_ != store_)
    throw Error("appendChild: the node belongs to another document");
  // pugixml refuses to move a node into itself or below itself.
  pugi::xml_node moved = node.append_move(moving);
  if (!moved)
    throw Error("appendChild: a node cannot be put inside itself");
  return wrap(moved);
}

Element Element::removeChild(const Element& child) {
  pugi::xml_node node = checkedNode();
  pugi::xml_node removing = child.checkedNode();
  // An element held in limbo, or one deeper in this element's subtree, fails the parent test.
  if (child.store_ != store_ || removing.parent() != node)
    throw Error("removeChild: the node is not a child of this element");
  // Moving to limbo instead of removing keeps the node and its subtree alive for the returned
  // handle.
  store_->limbo.append_move(removing);
  return child;
}

NodeList Element::selectNodes(std::u16string_view name) const {
  pugi::xml_node node = checkedNode();
  const std::string wanted = detail::toUtf8(name);
  NodeList found;
  // Each name is compared as stored, without measuring it first: an element may have many children of
  // another name (a volume has one per string beside its few languages).
  for (pugi::xml_node child : node.children()) {
    if (child.type() == pugi::node_element && ElementView::sameName(child.name(), wanted))
      found.push_back(wrap(child));
  }
  return found;
}

Element Element::selectSingleNode(std::u16string_view name) const {
  pugi::xml_node node = checkedNode();
  const std::string wanted = detail::toUtf8(name);
  for (pugi::xml_node child : node.children()) {
    if (child.type() == pugi::node_element && ElementView::sameName(child.name(), wanted))
      return wrap(child);
  }
  return {};
}

NodeList Element::childElements() const {
  NodeList found;
  for (pugi::xml_node child : checkedNode().children()) {
    if (child.type() == pugi::node_element)
      found.push_back(wrap(child));
  }
  return found;
}

Element Element::get_parentNode() const {
  pugi::xml_node parent = checkedNode().parent();
  // Limbo is itself an element node, so it is excluded by identity; the document node fails the
  // type test, which gives null for the document element.
  if (parent.type() != pugi::node_element || parent == store_->limbo)
    return {};
  return wrap(parent);
}

Document Element::get_ownerDocument() const {
  // Called only to throw on a null element; the owner is returned even while the node sits in
  // limbo.
  checkedNode();
  return Document(owner_);
}

void ElementView::appendXml(std::string& out) const {
  detail::appendSubtree(out, node_);
}

}  // namespace xml
