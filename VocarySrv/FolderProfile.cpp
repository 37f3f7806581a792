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

// Reads a profile into its root. Most elements of a profile are items, whose keys are looked up among the
// root's thousands of children: the reader takes them in runs, and while it folds the keys of a run it asks
// for the memory that their look-ups will read, so that the waits for it overlap rather than add up.
class ProfileReader {
public:
    explicit ProfileReader(SetFolder& root) : root_(root) {}

    // Reads element into folder: its name, then each child element in order. False when an element lacks
    // the attribute it needs; the reading then stops where it is.
    bool readInto(SetFolder& folder, xml::ElementView element)
    {
        const std::optional<std::string_view> name = element.attribute("Name");
        if (!name)
            return false;
        text_.clear();
        com::appendFromUtf8(text_, *name);
        folder.put_Name(text_);
        // The folder learns how many children come, so that it makes room for them once.
        size_t coming = 0;
        for (xml::ElementView child = element.firstChildElement(); child; child = child.nextSiblingElement())
            ++coming;
        folder.reserve(coming);
        const com::Ref<SetFolder> target(&folder);
        xml::ElementView child = element.firstChildElement();
        while (child) {
            const std::string_view tag = child.tagName();
            if (tag == kItemUtf8) {
                if (!readItems(child, target))
                    return false;
                continue;
            }
            if (tag == kFolderUtf8) {
                com::Ref<SetFolder> sub = com::make<SetFolder>();
                folder.Add(sub);
                if (!readInto(*sub, child))
                    return false;
            }
            child = child.nextSiblingElement();
        }
        return true;
    }

private:
    static constexpr size_t kRun = 16;

    struct Key {
        std::u16string folded;
        size_t hash = 0;
        bool given = false;  // the element has its "Key"
    };

    // Places the items of the run of "Item" elements that starts at element (at most kRun of them) into
    // target, and moves element past them. False when one of them has no key: the items before it are
    // placed and the reading stops there.
    bool readItems(xml::ElementView& element, const com::Ref<SetFolder>& target)
    {
        size_t count = 0;
        xml::ElementView next = element;
        while (next && count < kRun && next.tagName() == kItemUtf8) {
            Key& key = run_[count++];
            const std::optional<std::string_view> text = next.attribute("Key");
            next = next.nextSiblingElement();
            key.given = text.has_value();
            if (!key.given)
                break;
            foldKey(*text, key.folded);
            key.hash = SetNode::hashOf(key.folded);
            root_.prefetchBucket(key.hash);
        }
        for (size_t i = 0; i < count; ++i) {
            if (run_[i].given)
                root_.prefetchChild(run_[i].hash);
        }
        for (size_t i = 0; i < count; ++i) {
            const Key& key = run_[i];
            if (!key.given)
                return false;
            // Only items still at the root are placed; one below the root element is there already.
            SetNode* node = root_.findFolded(key.folded, key.hash);
            if (node && !node->isFolder() && node->parentFolder() == &root_)
                static_cast<SetItem*>(node)->MoveTo(target);
        }
        element = next;
        return true;
    }

    // Puts the key, as folders compare ids, into folded: plain ASCII is folded here as it is widened, anything
    // else is decoded first and folded as ids are.
    void foldKey(std::string_view key, std::u16string& folded)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(key.data());
        const size_t size = key.size();
        unsigned char seen = 0;
        for (size_t i = 0; i < size; ++i)
            seen |= bytes[i];
        if (seen >= 0x80) {
            text_.clear();
            com::appendFromUtf8(text_, key);
            folded = SetNode::fold(text_);
            return;
        }
        folded.resize(size);
        char16_t* out = folded.data();
        for (size_t i = 0; i < size; ++i) {
            const unsigned c = bytes[i];
            out[i] = char16_t(c - (c - 'a' < 26u ? 'a' - 'A' : 0));
        }
    }

    SetFolder& root_;
    std::u16string text_;
    Key run_[kRun];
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
