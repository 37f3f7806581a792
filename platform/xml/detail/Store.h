#pragma once

// The storage behind one loaded or created document. Handles (elements,
// attributes) keep the store they point into alive, so a node stays valid after
// its document loads something else or goes away.
//
// pugixml keeps every node inside the tree, while the DOM lets nodes exist
// outside it (made by createElement, taken out by removeChild). Such nodes live
// under `limbo`, a hidden top-level element that is never written and never
// seen through the DOM.

#include <pugixml.hpp>

#include <memory>

namespace xml::detail {

struct Store {
  pugi::xml_document doc;
  pugi::xml_node limbo;

  // Adds the hidden holder; call after the tree has been parsed.
  void attachLimbo();

  // The first top-level element that is not the holder, or a null node.
  pugi::xml_node documentElement() const;
};

// What a Document handle shares: loading replaces the store, never changes it.
struct DocumentState {
  std::shared_ptr<Store> store;
};

}  // namespace xml::detail
