#pragma once

#include <stdexcept>

namespace xml {

// A DOM call that cannot be carried out: a null node, a name that is no XML
// name, a text holding U+0000, a node moved into itself or across documents.
class Error : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

}  // namespace xml
