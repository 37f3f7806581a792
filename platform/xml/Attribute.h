#pragma once

// An attribute: a handle that is null (tests false) or names one attribute of
// an element, or one made by Document::createAttribute and not yet set on an
// element. Calls on a null attribute throw xml::Error.

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace xml {

namespace detail {
struct Store;
}

class Attribute {
public:
  Attribute() = default;

  explicit operator bool() const { return !attribute_.empty(); }
  friend bool operator==(const Attribute& a, const Attribute& b) { return a.attribute_ == b.attribute_; }

  std::u16string get_name() const;

  std::u16string get_value() const;
  // Throws xml::Error for a value holding U+0000.
  void put_value(std::u16string_view value);

  // The text of an attribute is its value.
  std::u16string get_text() const { return get_value(); }
  void put_text(std::u16string_view text) { put_value(text); }

private:
  friend class Document;
  friend class NamedNodeMap;
  Attribute(std::shared_ptr<detail::Store> store, pugi::xml_attribute attribute);

  const pugi::xml_attribute& checkedAttribute() const;

  std::shared_ptr<detail::Store> store_;
  pugi::xml_attribute attribute_;
};

}  // namespace xml
