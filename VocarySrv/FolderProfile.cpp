#include "VocarySrv/FolderProfile.h"

#include "VocarySrv/ServiceDocument.h"
#include "VocarySrv/SetFolder.h"
#include "VocarySrv/SetItem.h"
#include "platform/com/Error.h"
#include "platform/xml/Document.h"

#include <exception>
#include <optional>
#include <utility>
#include <vector>

namespace VocarySrv {

namespace {

constexpr std::u16string_view kFolder = u"Folder";
constexpr std::u16string_view kItem = u"Item";

void writeChildren(const SetFolder& folder, xml::Document& document, xml::Element element)
{
    for (const com::Ref<SetNode>& node : folder.snapshot()) {
        if (com::Ref<SetFolder> sub = com::cast<SetFolder>(node)) {
            xml::Element child = element.appendChild(document.createElement(kFolder));
            setAttribute(child, u"Name", sub->get_Name());
            writeChildren(*sub, document, child);
        } else {
            xml::Element child = element.appendChild(document.createElement(kItem));
            setAttribute(child, u"Key", node->get_UniqueID());
        }
    }
}

// True when no folder lies more than kMaxDepth folders below root. Walked with a list of its own, as a
// tree built by moves may nest as deep as its user made it.
bool treeWithinLimit(const SetFolder& root)
{
    std::vector<std::pair<com::Ref<SetFolder>, int>> pending{{com::Ref<SetFolder>(const_cast<SetFolder*>(&root)), 0}};
    while (!pending.empty()) {
        auto [folder, depth] = std::move(pending.back());
        pending.pop_back();
        for (const com::Ref<SetNode>& node : folder->snapshot()) {
            com::Ref<SetFolder> sub = com::cast<SetFolder>(node);
            if (!sub)
                continue;
            if (depth + 1 > FolderProfile::kMaxDepth)
                return false;
            pending.emplace_back(sub, depth + 1);
        }
    }
    return true;
}

// True when no "Folder" element lies more than kMaxDepth folders below the root element. Walked with a
// list of its own, so that a hostile nesting cannot exhaust the stack here either.
bool nestingWithinLimit(const xml::Element& rootElement)
{
    std::vector<std::pair<xml::Element, int>> pending{{rootElement, 0}};
    while (!pending.empty()) {
        auto [element, depth] = std::move(pending.back());
        pending.pop_back();
        for (const xml::Element& folder : element.selectNodes(kFolder)) {
            if (depth + 1 > FolderProfile::kMaxDepth)
                return false;
            pending.emplace_back(folder, depth + 1);
        }
    }
    return true;
}

// Reads element into folder: its name, then each child element in order. False when an element lacks the
// attribute it needs; the reading then stops where it is.
bool readInto(SetFolder& root, SetFolder& folder, const xml::Element& element)
{
    std::optional<std::u16string> name = attributeText(element, u"Name");
    if (!name)
        return false;
    folder.put_Name(*name);
    com::Ref<SetFolder> target(&folder);
    for (const xml::Element& child : element.childElements()) {
        std::u16string tag = child.get_tagName();
        if (tag == kItem) {
            std::optional<std::u16string> key = attributeText(child, u"Key");
            if (!key)
                return false;
            // Only items still at the root are placed; one below the root element is there already.
            com::Ref<SetItem> item = com::cast<SetItem>(root.find(*key));
            if (item && item->get_Parent().get() == &root)
                item->MoveTo(target);
        } else if (tag == kFolder) {
            com::Ref<SetFolder> sub = com::make<SetFolder>();
            folder.Add(sub);
            if (!readInto(root, *sub, child))
                return false;
        }
    }
    return true;
}

} // namespace

bool FolderProfile::save(const SetFolder& root, std::u16string_view path, std::u16string* why)
{
    if (!treeWithinLimit(root))
        com::raise(com::err::InvalidArgument, u"Folders nested this deep cannot be read back", u"SetFolder.Save");
    xml::Document document;
    document.loadXML(u"<SetFolder/>");
    xml::Element rootElement = document.get_documentElement();
    setAttribute(rootElement, u"Name", root.get_Name());
    writeChildren(root, document, rootElement);
    return document.save(path, why);
}

bool FolderProfile::load(SetFolder& root, std::u16string_view path)
{
    xml::Document document;
    if (!document.load(path))
        return false;
    xml::Element rootElement = document.get_documentElement();
    if (!nestingWithinLimit(rootElement))
        return false;
    com::Ref<SetFolder> keep(&root);
    try {
        return readInto(root, root, rootElement);
    } catch (const std::exception&) {
        // A profile is read as far as it goes; what was read stays.
        return false;
    }
}

} // namespace VocarySrv
