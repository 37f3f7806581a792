#include "platform/xml/detail/Writer.h"

#include <array>
#include <cstring>
#include <string_view>

namespace xml::detail {

namespace {

void appendCharRef(std::string& out, unsigned char c) {
  out += "&#";
  out += std::to_string(c);
  out += ';';
}

// The bytes that a text or an attribute value holds as they are when written: all but the markup
// characters, the controls and the null that ends a stored value.
constexpr std::array<bool, 256> kPlain = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 256; ++c)
    plain[std::size_t(c)] = c != '&' && c != '<' && c != '>' && c != '"';
  return plain;
}();

// Appends the stored value text, every run of plain bytes whole, and each other byte as escape(out, c)
// writes it (as it stands when escape gives false).
template <class Escape>
void appendEscaped(std::string& out, const char* text, Escape escape) {
  for (;;) {
    const char* run = text;
    while (kPlain[static_cast<unsigned char>(*text)])
      ++text;
    out.append(run, std::size_t(text - run));
    if (*text == '\0')
      return;
    if (!escape(out, *text))
      out += *text;
    ++text;
  }
}

void appendText(std::string& out, const char* text) {
  appendEscaped(out, text, [](std::string& out, char c) {
    switch (c) {
      case '&': out += "&amp;"; return true;
      case '<': out += "&lt;"; return true;
      case '>': out += "&gt;"; return true;
      case '\r': out += "&#13;"; return true;  // a reader turns a raw CR LF into LF
      case '"':
      case '\n':
      case '\t': return false;
      default:
        appendCharRef(out, static_cast<unsigned char>(c));
        return true;
    }
  });
}

void appendAttributeValue(std::string& out, const char* value) {
  appendEscaped(out, value, [](std::string& out, char c) {
    switch (c) {
      case '&': out += "&amp;"; return true;
      case '<': out += "&lt;"; return true;
      case '>': out += "&gt;"; return true;
      case '"': out += "&quot;"; return true;
      default:
        // CR, LF and TAB too: a reader turns raw ones into blanks.
        appendCharRef(out, static_cast<unsigned char>(c));
        return true;
    }
  });
}

// `declaration` when node is the document's declaration.
void appendAttributes(std::string& out, pugi::xml_node node, Target target, bool declaration = false) {
  // Walked by hand: the range that attributes() gives costs several library calls per attribute.
  for (pugi::xml_attribute attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute()) {
    out += ' ';
    out += attribute.name();
    out += "=\"";
    if (declaration && target == Target::File && std::strcmp(attribute.name(), "encoding") == 0)
      out += "UTF-8";
    else
      appendAttributeValue(out, attribute.value());
    out += '"';
  }
}

void appendCdata(std::string& out, std::string_view value) {
  // "]]>" cannot stand inside a CDATA section: end the section between "]]" and ">".
  out += "<![CDATA[";
  for (std::size_t at; (at = value.find("]]>")) != std::string_view::npos;) {
    out.append(value.substr(0, at + 2));
    out += "]]><![CDATA[";
    value.remove_prefix(at + 2);
  }
  out.append(value);
  out += "]]>";
}

void appendLeaf(std::string& out, pugi::xml_node node, pugi::xml_node_type type, Target target) {
  switch (type) {
    case pugi::node_pcdata:
      appendText(out, node.value());
      break;
    case pugi::node_cdata:
      appendCdata(out, node.value());
      break;
    case pugi::node_comment:
      out.append("<!--").append(node.value()).append("-->");
      break;
    case pugi::node_pi:
      out.append("<?").append(node.name());
      if (*node.value() != '\0')
        out.append(" ").append(node.value());
      out += "?>";
      break;
    case pugi::node_declaration:
      out += "<?";
      out += node.name();
      appendAttributes(out, node, target, true);
      out += "?>";
      break;
    case pugi::node_doctype:
      out.append("<!DOCTYPE ").append(node.value()).append(">");
      break;
    default:
      break;
  }
}

// Depth first without recursion: a deeply nested file must not exhaust the stack.
void appendNode(std::string& out, pugi::xml_node root, Target target) {
  pugi::xml_node node = root;
  for (;;) {
    const pugi::xml_node_type type = node.type();
    if (type == pugi::node_element) {
      out += '<';
      out += node.name();
      appendAttributes(out, node, target);
      if (pugi::xml_node child = node.first_child()) {
        out += '>';
        node = child;
        continue;
      }
      out += "/>";
    } else {
      appendLeaf(out, node, type, target);
    }

    for (;;) {
      if (node == root)
        return;
      if (pugi::xml_node next = node.next_sibling()) {
        node = next;
        break;
      }
      node = node.parent();
      out.append("</").append(node.name()).append(">");
    }
  }
}

}  // namespace

void appendSubtree(std::string& out, pugi::xml_node node) {
  appendNode(out, node, Target::Text);
}

std::string writeDocument(const Store& store, Target target) {
  std::string out;
  for (pugi::xml_node node : store.doc.children()) {
    if (node == store.limbo)
      continue;
    appendNode(out, node, target);
    out += '\n';
  }
  return out;
}

}  // namespace xml::detail
