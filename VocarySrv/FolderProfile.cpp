#include "VocarySrv/FolderProfile.h"

#include "VocarySrv/ServiceDocument.h"
#include "VocarySrv/SetFolder.h"
#include "VocarySrv/SetItem.h"
#include "platform/com/Error.h"
#include "platform/com/Utf8.h"
#include "platform/xml/Document.h"
#include "platform/xml/ElementView.h"

#include <cstdint>
#include <exception>
#include <optional>

namespace VocarySrv {

namespace {

void writeChildren(const SetFolder& folder, xml::Document& document, xml::Element element)
{
    for (const com::Ref<SetNode>& node : folder.snapshot()) {
        if (node->isFolder()) {
            const auto& sub = static_cast<const SetFolder&>(*node);
            xml::Element child = element.appendChild(document.createElement(u"Folder"));
            setAttribute(child, u"Name", sub.get_Name());
            writeChildren(sub, document, child);
        } else {
            xml::Element child = element.appendChild(document.createElement(u"Item"));
            setAttribute(child, u"Key", node->idView());
        }
    }
}

// Whether no folder lies more than `levels` folders below folder. The walk goes no deeper than that, however
// deep a tree built by moves nests.
bool treeWithin(const SetFolder& folder, int levels)
{
    for (const com::Ref<SetNode>& node : folder.snapshot()) {
        if (node->isFolder() && (levels == 0 || !treeWithin(static_cast<const SetFolder&>(*node), levels - 1)))
            return false;
    }
    return true;
}

// The same for the "Folder" elements below a folder's element, as the reading follows them.
bool profileWithin(xml::ElementView element, int levels)
{
    for (xml::ElementView child = element.firstChildElement(); child; child = child.nextSiblingElement()) {
        if (child.tagIs("Folder") && (levels == 0 || !profileWithin(child, levels - 1)))
            return false;
    }
    return true;
}

size_t childCount(xml::ElementView element)
{
    size_t count = 0;
    for (xml::ElementView child = element.firstChildElement(); child; child = child.nextSiblingElement())
        ++count;
    return count;
}

// Reads element into folder, a folder of root's tree or one just made for it: its name, then each child
// element in order. False when an element lacks the attribute it needs: the reading stops there.
class ProfileReader {
public:
    explicit ProfileReader(SetFolder& root) : root_(root) {}

    bool read(SetFolder& folder, xml::ElementView element)
    {
        const std::optional<std::string_view> name = element.attribute("Name");
        if (!name)
            return false;
        folder.put_Name(com::fromUtf8(*name));
        const com::Ref<SetFolder> target(&folder);
        for (xml::ElementView child = element.firstChildElement(); child; child = child.nextSiblingElement()) {
            if (child.tagIs("Item")) {
                const std::optional<std::string_view> key = child.attribute("Key");
                if (!key)
                    return false;
                // Only items still at the root move; one named below the root element is there already.
                SetNode* node = root_.findFolded(folded(*key));
                if (node && !node->isFolder() && node->parentFolder() == &root_)
                    static_cast<SetItem*>(node)->MoveTo(target);
            } else if (child.tagIs("Folder")) {
                com::Ref<SetFolder> sub = com::make<SetFolder>();
                // Room for every child at once, rather than growing the folder as they come.
                sub->reserve(childCount(child));
                folder.Add(sub);
                if (!read(*sub, child))
                    return false;
            }
        }
        return true;
    }

private:
    // A key folded as ids are, in one text reused from item to item: a profile names thousands. Keys are
    // mostly GUID texts, plain ASCII, which is widened and folded here; any other goes the long way. Each
    // loop runs to the end without a break, so that the compiler may take many characters at a time.
    std::u16string_view folded(std::string_view key)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(key.data());
        unsigned char high = 0;
        for (size_t i = 0; i < key.size(); ++i)
            high |= bytes[i];
        if (high >= 0x80) {
            key_.clear();
            com::appendFromUtf8(key_, key);
            SetNode::foldInPlace(key_);
            return key_;
        }
        key_.resize(key.size());
        char16_t* out = key_.data();
        for (size_t i = 0; i < key.size(); ++i) {
            const unsigned char c = bytes[i];
            out[i] = char16_t(uint8_t(c - 'a') < 26 ? uint8_t(c - 'a' + 'A') : c);
        }
        return key_;
    }

    SetFolder& root_;
    std::u16string key_;
};

} // namespace

bool FolderProfile::save(const SetFolder& root, std::u16string_view path, std::u16string* why)
{
    if (!treeWithin(root, kMaxDepth))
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
    const xml::Element rootElement = document.get_documentElement();
    if (!profileWithin(rootElement.view(), kMaxDepth))
        return false;
    com::Ref<SetFolder> keep(&root);
    try {
        return ProfileReader(root).read(root, rootElement.view());
    } catch (const std::exception&) {
        // A profile is read as far as it goes; what was read stays.
        return false;
    }
}

} // namespace VocarySrv
