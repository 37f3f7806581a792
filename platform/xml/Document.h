#pragma once

// An XML document shaped like the MSXML DOM document the components were
// written against. A Document is a handle: copies share one document.
//
// Reading keeps every text as written: whitespace-only text stays, line ends
// are not normalised (CR LF inside a text survives) and attribute values keep
// their tabs and line ends. Comments, processing instructions, the declaration
// and the document type are kept and written back.
//
// Writing: UTF-8, nothing indented, every top-level node followed by LF. A
// declaration is written only when the document has one (loaded with it); a
// document made from "<Root/>" is saved without one. CR in text and CR, LF and
// TAB in attribute values are written as character references.

#include "platform/xml/Attribute.h"
#include "platform/xml/Element.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace xml {

namespace detail {
struct DocumentState;
}

class Document {
public:
  // The bytes of a file as load reads them, for a caller that looks at them
  // itself first and parses them only when it must: load(FileBytes&&) parses
  // them as load(path) parses the file.
  class FileBytes {
  public:
    FileBytes() = default;
    FileBytes(FileBytes&& other) noexcept;
    FileBytes& operator=(FileBytes&& other) noexcept;
    ~FileBytes();

    // False, holding nothing, when the file is missing, unreadable or no
    // regular file ("/" or "\" separators).
    bool read(std::u16string_view path);
    std::string_view text() const { return std::string_view(data_, size_); }

  private:
    friend class Document;
    char* data_ = nullptr;
    std::size_t size_ = 0;
    bool read_ = false;
  };

  // An empty document: no document element.
  Document();

  // Replaces the content by the parsed text. A text that is not one well-formed
  // document (one root element) leaves the document empty and gives false.
  bool loadXML(std::u16string_view text);

  // Replaces the content by the parsed file ("/" or "\" separators). UTF-16 and
  // UTF-32 are recognised by their byte-order mark or first bytes, Latin-1 by its
  // declaration; anything else is read as UTF-8. A missing, unreadable or
  // malformed file, or one that is no regular file, leaves the document empty
  // and gives false.
  bool load(std::u16string_view path);
  // The same for the bytes of a file read already; bytes that hold no file
  // read give false as a missing file does.
  bool load(FileBytes&& bytes);

  // Writes the document to `path` in UTF-8, replacing a file of that name. The
  // text goes to a new file beside it, renamed over it once complete, so a
  // failure (a full disk, no permission) leaves the old file as it was. False
  // when the file cannot be written or the document has no element; *why (when
  // given) then names the file and says why.
  [[nodiscard]] bool save(std::u16string_view path, std::u16string* why = nullptr) const;

  // The serialised text (empty for an empty document).
  std::u16string get_xml() const;
  // The same text in UTF-8, as it is made, for a caller that stores it so.
  std::string xmlUtf8() const;

  // The root element, or a null element when the document is empty.
  Element get_documentElement() const;

  // A new element or attribute of this document, not yet in its tree. Throws
  // xml::Error for a name that cannot be written as an XML name.
  Element createElement(std::u16string_view tagName);
  Attribute createAttribute(std::u16string_view name);

  friend bool operator==(const Document& a, const Document& b) { return a.state_ == b.state_; }

private:
  friend class Element;
  explicit Document(std::shared_ptr<detail::DocumentState> state);

  std::shared_ptr<detail::DocumentState> state_;
};

}  // namespace xml
