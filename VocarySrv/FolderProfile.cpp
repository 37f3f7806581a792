#include "VocarySrv/FolderProfile.h"

#include "VocarySrv/ServiceDocument.h"
#include "VocarySrv/SetFolder.h"
#include "VocarySrv/SetItem.h"
#include "platform/com/Error.h"
#include "platform/com/Utf8.h"
#include "platform/xml/Document.h"

#include <exception>
#include <optional>
#include <utility>
#include <vector>

namespace VocarySrv {

namespace {

constexpr std::u16string_view kFolder = u"Folder";
constexpr std::u16string_view kItem = u"Item";
// As a profile being read holds them.
constexpr std::string_view kFolderUtf8 = "Folder";
constexpr std::string_view kItemUtf8 = "Item";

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
bool nestingWithinLimit(xml::ElementView rootElement)
{
    std::vector<std::pair<xml::ElementView, int>> pending{{rootElement, 0}};
    while (!pending.empty()) {
        auto [element, depth] = pending.back();
        pending.pop_back();
        for (xml::ElementView child = element.firstChildElement(); child; child = child.nextSiblingElement()) {
            if (child.tagName() != kFolderUtf8)
                continue;
            if (depth + 1 > FolderProfile::kMaxDepth)
                return false;
            pending.emplace_back(child, depth + 1);
        }
    }
    return true;
}

// Reads a profile into its root. The profile names every item by its key, so the reader keeps one buffer
// for the keys rather than a text per element.
class ProfileReader {
public:
    explicit ProfileReader(SetFolder& root) : root_(root) {}

    // Reads element into folder: its name, then each child element in order. False when an element lacks
    // the attribute it needs; the reading then stops where it is.
    bool readInto(SetFolder& folder, xml::ElementView element)
    {
        if (!textOf(element, "Name"))
            return false;
        folder.put_Name(text_);
        const com::Ref<SetFolder> target(&folder);
        for (xml::ElementView child = element.firstChildElement(); child; child = child.nextSiblingElement()) {
            const std::string_view tag = child.tagName();
            if (tag == kItemUtf8) {
                if (!textOf(child, "Key"))
                    return false;
                // Only items still at the root are placed; one below the root element is there already.
                SetNode* node = root_.findNode(text_);
                if (node && !node->isFolder() && node->parentFolder() == &root_)
                    static_cast<SetItem*>(node)->MoveTo(target);
            } else if (tag == kFolderUtf8) {
                com::Ref<SetFolder> sub = com::make<SetFolder>();
                folder.Add(sub);
                if (!readInto(*sub, child))
                    return false;
            }
        }
        return true;
    }

private:
    // Puts the value of the attribute into the buffer; false when the element has no such attribute.
    bool textOf(xml::ElementView element, const char* name)
    {
        const std::optional<std::string_view> value = element.attribute(name);
        if (!value)
            return false;
        text_.clear();
        com::appendFromUtf8(text_, *value);
        return true;
    }

    SetFolder& root_;
    std::u16string text_;
};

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
    if (!nestingWithinLimit(rootElement.view()))
        return false;
    com::Ref<SetFolder> keep(&root);
    try {
        return ProfileReader(root).readInto(root, rootElement.view());
    } catch (const std::exception&) {
        // A profile is read as far as it goes; what was read stays.
        return false;
    }
}

} // namespace VocarySrv
