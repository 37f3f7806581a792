#include "platform/xml/Document.h"

#include "platform/fs/FileReplacement.h"
#include "platform/fs/Path.h"
#include "platform/xml/detail/Checks.h"
#include "platform/xml/detail/Store.h"
#include "platform/xml/detail/Utf.h"
#include "platform/xml/detail/Writer.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <utility>

namespace xml {

namespace {

// No line-end normalisation (parse_eol) and no blanks for tabs and line ends in
// attribute values (parse_wconv_attribute): texts stay exactly as written.
// Whitespace-only text is kept. Fragment mode shows top-level text, so that
// stray characters outside the root element can be refused.
constexpr unsigned kParseOptions = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_ws_pcdata |
                                   pugi::parse_declaration | pugi::parse_comments | pugi::parse_pi |
                                   pugi::parse_doctype | pugi::parse_fragment;

bool isBlank(const char* text) {
  for (; *text; ++text) {
    if (*text != ' ' && *text != '\t' && *text != '\r' && *text != '\n')
      return false;
  }
  return true;
}

// Checks that the parsed fragment is one document: optional declaration first,
// exactly one element, a document type only before it, no text outside it.
// Blanks between top-level nodes are dropped (the writer puts its own line ends).
bool makeDocument(pugi::xml_document& doc) {
  int elements = 0;
  bool first = true;
  for (pugi::xml_node node = doc.first_child(); node;) {
    pugi::xml_node next = node.next_sibling();
    switch (node.type()) {
      case pugi::node_pcdata:
        if (!isBlank(node.value()))
          return false;
        doc.remove_child(node);
        break;
      case pugi::node_cdata:
        return false;
      case pugi::node_element:
        ++elements;
        break;
      case pugi::node_declaration:
        if (!first)
          return false;
        break;
      case pugi::node_doctype:
        if (elements > 0)
          return false;
        break;
      default:
        break;
    }
    first = false;
    node = next;
  }
  return elements == 1;
}

// Loading never reuses the old store: handles into it stay valid.
bool adopt(detail::DocumentState& state, std::shared_ptr<detail::Store> store, bool parsed) {
  if (!parsed || !makeDocument(store->doc))
    store = std::make_shared<detail::Store>();
  store->attachLimbo();
  state.store = std::move(store);
  return parsed && state.store->documentElement();
}

std::string nativeFileName(std::u16string_view path) { return fs::nativePath(detail::toUtf8(path)); }

// The whole content of a regular file, in a buffer from pugixml's allocator,
// so that the parser can take it over and parse in place rather than copy the
// file once more. pugixml's own file reading sizes its buffer with ftell, which
// gives nonsense for a folder or a pipe. The buffer keeps one byte beyond the
// content for the terminator that the parse in place needs (see load).
bool readFile(const std::string& fileName, char*& data, std::size_t& size) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(fileName.c_str(), "rb"), &std::fclose);
  if (!file)
    return false;
  struct stat info;
  if (::fstat(::fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode))
    return false;
  const auto capacity = static_cast<std::size_t>(info.st_size);
  data = static_cast<char*>(pugi::get_memory_allocation_function()(capacity + 1));
  if (!data)
    return false;
  // The file may have shrunk meanwhile; what it grew by is left out.
  size = std::fread(data, 1, capacity, file.get());
  return !std::ferror(file.get());
}

}  // namespace

Document::Document() : state_(std::make_shared<detail::DocumentState>()) {
  state_->store = std::make_shared<detail::Store>();
  state_->store->attachLimbo();
}

Document::Document(std::shared_ptr<detail::DocumentState> state) : state_(std::move(state)) {}

bool Document::loadXML(std::u16string_view text) {
  auto store = std::make_shared<detail::Store>();
  std::string utf8 = detail::toUtf8(text);
  pugi::xml_parse_result result = store->doc.load_buffer(utf8.data(), utf8.size(), kParseOptions, pugi::encoding_utf8);
  return adopt(*state_, std::move(store), static_cast<bool>(result));
}

Document::FileBytes::FileBytes(FileBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      read_(std::exchange(other.read_, false)) {}

Document::FileBytes& Document::FileBytes::operator=(FileBytes&& other) noexcept {
  FileBytes taken(std::move(other));
  std::swap(data_, taken.data_);
  std::swap(size_, taken.size_);
  std::swap(read_, taken.read_);
  return *this;
}

Document::FileBytes::~FileBytes() {
  if (data_)
    pugi::get_memory_deallocation_function()(data_);
}

bool Document::FileBytes::read(std::u16string_view path) {
  FileBytes bytes;
  bytes.read_ = readFile(nativeFileName(path), bytes.data_, bytes.size_);
  if (!bytes.read_)
    bytes = FileBytes();
  *this = std::move(bytes);
  return read_;
}

bool Document::load(std::u16string_view path) {
  FileBytes bytes;
  bytes.read(path);
  return load(std::move(bytes));
}

bool Document::load(FileBytes&& bytes) {
  auto store = std::make_shared<detail::Store>();
  FileBytes taken(std::move(bytes));
  if (!taken.read_)
    return adopt(*state_, std::move(store), false);
  // The document owns the buffer from here on, whatever the parse gives.
  // A parse in place overwrites the last byte it is given with its own end
  // mark, so text at the very end after the root element would go unseen
  // ("<a/>." would load): it is given the content and a terminator, which
  // the buffer has room for. A NUL ends the parse as the end of the text does,
  // and a document is longer than the four bytes that show its encoding.
  const std::size_t size = taken.size_;
  taken.read_ = false;
  taken.data_[size] = '\0';
  pugi::xml_parse_result result = store->doc.load_buffer_inplace_own(std::exchange(taken.data_, nullptr), size + 1,
                                                                     kParseOptions, pugi::encoding_auto);
  return adopt(*state_, std::move(store), static_cast<bool>(result));
}

bool Document::save(std::u16string_view path, std::u16string* why) const {
  const detail::Store& store = *state_->store;
  std::string error;
  if (!store.documentElement()) {
    error = nativeFileName(path) + ": the document has no element to write";
  } else if (fs::replaceFile(nativeFileName(path), detail::writeDocument(store, detail::Target::File), &error)) {
    return true;
  }
  if (why)
    *why = detail::toUtf16(error);
  return false;
}

std::u16string Document::get_xml() const {
  return detail::toUtf16(detail::writeDocument(*state_->store, detail::Target::Text));
}

std::string Document::xmlUtf8() const {
  return detail::writeDocument(*state_->store, detail::Target::Text);
}

Element Document::get_documentElement() const {
  pugi::xml_node root = state_->store->documentElement();
  if (!root)
    return {};
  return Element(state_, state_->store, root);
}

Element Document::createElement(std::u16string_view tagName) {
  std::string name = detail::checkedName(tagName);
  detail::Store& store = *state_->store;
  pugi::xml_node node = store.limbo.append_child(pugi::node_element);
  node.set_name(name.c_str());
  return Element(state_, state_->store, node);
}

Attribute Document::createAttribute(std::u16string_view name) {
  std::string utf8 = detail::checkedName(name);
  // An attribute cannot exist on its own in pugixml: give it a holder of its own.
  pugi::xml_node holder = state_->store->limbo.append_child(pugi::node_element);
  return Attribute(state_->store, holder.append_attribute(utf8.c_str()));
}

}  // namespace xml
