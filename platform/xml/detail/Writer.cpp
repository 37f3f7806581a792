#include "platform/xml/detail/Writer.h"

#include <cstring>
#include <string_view>

namespace xml::detail {

namespace {

void appendCharRef(std::string& out, unsigned char c) {
  out += "&#";
  out += std::to_string(c);
  out += ';';
}

// Appends text with each character for which escape(out, c) writes a replacement (returning true) replaced,
// and every run of characters between them appended whole.
template <class Escape>
void appendEscaped(std::string& out, std::string_view text, Escape escape) {
  std::size_t run = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    const bool plain = static_cast<unsigned char>(c) >= 0x20 && c != '&' && c != '<' && c != '>' && c != '"';
    if (plain)
      continue;
    out.append(text.data() + run, at - run);
    run = at + 1;
    if (!escape(out, c))
      out += c;
  }
  out.append(text.data() + run, text.size() - run);
}

void appendText(std::string& out, std::string_view text) {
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

void appendAttributeValue(std::string& out, std::string_view value) {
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

void appendAttributes(std::string& out, pugi::xml_node node, Target target) {
  bool declaration = node.type() == pugi::node_declaration;
  for (pugi::xml_attribute attribute : node.attributes()) {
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

void appendLeaf(std::string& out, pugi::xml_node node, Target target) {
  switch (node.type()) {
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
      appendAttributes(out, node, target);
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
    if (node.type() == pugi::node_element) {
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
      appendLeaf(out, node, target);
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
