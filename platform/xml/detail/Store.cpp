/*
 * Adds the hidden holder for detached nodes, and finds the real root element by skipping that
 * holder.
 */
#include "platform/xml/detail/Store.h"

namespace xml::detail {

void Store::attachLimbo() { limbo = doc.append_child(pugi::node_element); }

pugi::xml_node Store::documentElement() const {
  for (pugi::xml_node node : doc.children()) {
    if (node.type() == pugi::node_element && node != limbo)
      return node;
  }
  return {};
}

}  // namespace xml::detail
