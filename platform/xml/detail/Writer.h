#pragma once

// The serialised text of a document. pugixml's own writer leaves CR in text
// and tabs in attribute values as they are, and a reader that normalises line
// ends and attribute blanks (as every conforming one does) would change them;
// this writer puts them as character references so the text reads back
// unchanged anywhere. Nothing is indented: blanks between elements are text
// the document keeps.

#include "platform/xml/detail/Store.h"

#include <string>

namespace xml::detail {

enum class Target {
  Text,  // the `xml` text: the declaration as it stands
  File,  // a saved file: always UTF-8, so a declared encoding is written as UTF-8
};

// The document's top-level nodes (the holder of detached nodes left out), each
// followed by LF.
std::string writeDocument(const Store& store, Target target);

// Appends `node` and everything below it to `out`, as writeDocument writes
// them in the `xml` text.
void appendSubtree(std::string& out, pugi::xml_node node);

}  // namespace xml::detail
