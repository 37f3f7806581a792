#include "VocarySrv/FolderProfile.h"

#include "VocarySrv/ServiceDocument.h"
#include "VocarySrv/SetFolder.h"
#include "VocarySrv/SetItem.h"
#include "platform/com/Error.h"
#include "platform/com/Utf8.h"
#include "platform/xml/Document.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// What reading a profile does, step by step, planned from the document in one walk before anything changes.
// The walk checks the nesting too, and the steps then run in the order of the elements without another look at
// the document's nodes.
class ProfilePlan {
public:
    enum class Kind : uint8_t {
        Name,    // the folder being read takes text as its name
        Folder,  // a new folder joins the folder being read, takes text as its name and is read next
        Item,    // the item whose key is text moves into the folder being read
        End,     // the folder being read is done; its parent is read on
        Stop,    // an element lacks its attribute: the reading ends here
    };
    struct Step {
        Kind kind = Kind::Stop;
        bool hasText = false;
        uint32_t children = 0;  // of a new folder: how many elements it holds
        std::string_view text = {};  // in the document, which outlives the plan
    };

    // Plans the reading of the root element. False when folders nest deeper than the profile allows.
    bool make(xml::ElementView rootElement)
    {
        note(Kind::Name, rootElement.attribute("Name"));
        uint32_t children = 0;
        return planChildren(rootElement, 0, children);
    }

    const std::vector<Step>& steps() const { return steps_; }

private:
    // Notes a step that needs the text of an attribute. A missing attribute stops the reading there; a folder
    // without a name joins all the same, and the reading stops in it.
    void note(Kind kind, const std::optional<std::string_view>& text)
    {
        if (stopped_)
            return;
        if (text || kind == Kind::Folder)
            steps_.push_back(Step{kind, text.has_value(), 0, text.value_or(std::string_view())});
        if (text)
            return;
        steps_.push_back(Step{Kind::Stop});
        stopped_ = true;
    }

    // Plans the children of element, a folder depth folders below the root, and counts them. The nesting is
    // checked through the whole document, also past a step that stops the reading, so that a profile
    // nested too deep anywhere is refused whole.
    bool planChildren(xml::ElementView element, int depth, uint32_t& children)
    {
        for (xml::ElementView child = element.firstChildElement(); child; child = child.nextSiblingElement()) {
            ++children;
            if (child.tagIs(kItemUtf8)) {
                note(Kind::Item, child.attribute("Key"));
                continue;
            }
            if (!child.tagIs(kFolderUtf8))
                continue;
            if (depth + 1 > FolderProfile::kMaxDepth)
                return false;
            const bool read = !stopped_;
            const size_t step = steps_.size();
            note(Kind::Folder, child.attribute("Name"));
            uint32_t count = 0;
            if (!planChildren(child, depth + 1, count))
                return false;
            if (!read)
                continue;
            steps_[step].children = count;
            if (!stopped_)
                steps_.push_back(Step{Kind::End});
        }
        return true;
    }

    std::vector<Step> steps_;
    bool stopped_ = false;
};

// Runs a plan on its root. Most steps are items, whose keys are looked up among the root's thousands of
// children: the reader folds the keys some steps ahead and asks for the memory that their look-ups will read,
// so that the waits for it overlap rather than add up.
class ProfileReader {
public:
    // Unheard: no one hears root's tree, so that no handler runs while the profile is read, and items can move
    // out of the root in bulk.
    ProfileReader(SetFolder& root, const std::vector<ProfilePlan::Step>& steps, bool unheard)
        : root_(root), steps_(steps), unheard_(unheard)
    {
    }
    ProfileReader(const ProfileReader&) = delete;
    ProfileReader& operator=(const ProfileReader&) = delete;
    // The root closes up the places that items left, however the reading ended.
    ~ProfileReader() { root_.closeUpPlaces(); }

    // False when a step stops the reading; what was read before it stays.
    bool run()
    {
        std::vector<com::Ref<SetFolder>> open{com::Ref<SetFolder>(&root_)};
        for (const ProfilePlan::Step& step : steps_) {
            switch (step.kind) {
            case ProfilePlan::Kind::Name:
                open.back()->put_Name(decode(step.text));
                break;
            case ProfilePlan::Kind::Folder: {
                com::Ref<SetFolder> sub = com::make<SetFolder>();
                open.back()->Add(sub);
                if (step.hasText)
                    sub->put_Name(decode(step.text));
                // The folder makes room once for the children that come.
                sub->reserve(step.children);
                open.push_back(std::move(sub));
                break;
            }
            case ProfilePlan::Kind::Item:
                placeItem(open.back());
                break;
            case ProfilePlan::Kind::End:
                open.pop_back();
                break;
            case ProfilePlan::Kind::Stop:
                return false;
            }
        }
        return true;
    }

private:
    // How many items ahead the reader asks for the index bucket of a key, and for the item it names.
    static constexpr size_t kAhead = 16;
    static constexpr size_t kChildAhead = kAhead / 2;

    struct Key {
        std::u16string folded;
        size_t hash = 0;
    };

    // Moves the next item of the plan into target when the root holds it directly; one below the root
    // element is there already.
    void placeItem(const com::Ref<SetFolder>& target)
    {
        prepareKeys();
        const Key& key = keys_[used_ % kAhead];
        ++used_;
        if (used_ + kChildAhead < prepared_)
            root_.prefetchChild(keys_[(used_ + kChildAhead) % kAhead].hash);
        if (unheard_ && target->rootFolder() == &root_) {
            root_.placeUnheard(key.folded, key.hash, *target);
            return;
        }
        SetNode* node = root_.findFolded(key.folded, key.hash);
        if (node && !node->isFolder() && node->parentFolder() == &root_)
            static_cast<SetItem*>(node)->MoveTo(target);
    }

    // Folds the keys of the items up to kAhead items ahead, and asks for their buckets.
    void prepareKeys()
    {
        for (; prepared_ < used_ + kAhead && next_ < steps_.size(); ++next_) {
            const ProfilePlan::Step& step = steps_[next_];
            if (step.kind != ProfilePlan::Kind::Item)
                continue;
            Key& key = keys_[prepared_ % kAhead];
            key.hash = foldKey(step.text, key.folded);
            root_.prefetchBucket(key.hash);
            ++prepared_;
        }
    }

    const std::u16string& decode(std::string_view text)
    {
        text_.clear();
        com::appendFromUtf8(text_, text);
        return text_;
    }

    // Puts the key, as folders compare ids, into folded and gives back its hash: plain ASCII is folded here as
    // it is widened, anything else is decoded first and folded as ids are.
    size_t foldKey(std::string_view key, std::u16string& folded)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(key.data());
        const size_t size = key.size();
        folded.resize(size);
#if defined(__SSE2__)
        if (size == SetNode::kGuidLength) {
            size_t hash = 0;
            if (foldGuidText(bytes, folded.data(), hash))
                return hash;
        }
#endif
        if (!foldAscii(bytes, size, folded.data()))
            folded = SetNode::fold(decode(key));
        return SetNode::hashOf(folded);
    }

#if defined(__SSE2__)
    // Upper case of sixteen bytes of ASCII (signed comparisons, right below 0x80).
    static __m128i upperAscii(__m128i v)
    {
        const __m128i small = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('a' - 1)), _mm_cmplt_epi8(v, _mm_set1_epi8('z' + 1)));
        return _mm_sub_epi8(v, _mm_and_si128(small, _mm_set1_epi8('a' - 'A')));
    }

    // foldAscii for a key of a GUID text's length, with its hash taken from the parts in registers rather
    // than read back from what was just written. False, with out left in any state, beyond ASCII.
    static bool foldGuidText(const unsigned char* bytes, char16_t* out, size_t& hash)
    {
        static_assert(SetNode::kGuidLength == 38);
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16));
        const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 22));
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(first, second), last)) != 0)
            return false;
        const __m128i zero = _mm_setzero_si128();
        const __m128i a = upperAscii(first);
        const __m128i b = upperAscii(second);
        const __m128i c = upperAscii(last);
        // Characters 0-7, 8-15, 16-23, 24-31 and 30-37: the parts the hash reads.
        const __m128i p0 = _mm_unpacklo_epi8(a, zero);
        const __m128i p1 = _mm_unpackhi_epi8(a, zero);
        const __m128i p2 = _mm_unpacklo_epi8(b, zero);
        const __m128i p3 = _mm_unpackhi_epi8(b, zero);
        const __m128i p4 = _mm_unpackhi_epi8(c, zero);
        auto* to = reinterpret_cast<__m128i*>(out);
        _mm_storeu_si128(to, p0);
        _mm_storeu_si128(to + 1, p1);
        _mm_storeu_si128(to + 2, p2);
        _mm_storeu_si128(to + 3, p3);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 30), p4);
        hash = SetNode::hashOfGuidParts(p0, p1, p2, p3, p4);
        return true;
    }
#endif

    // Widens size bytes of plain ASCII into out, a to z made upper case; false, with out left in any state,
    // when a byte lies from 0x80 up.
    static bool foldAscii(const unsigned char* bytes, size_t size, char16_t* out)
    {
        size_t i = 0;
#if defined(__SSE2__)
        // Sixteen bytes at a time (a GUID text is 38); a last part shorter than that is taken as the last
        // sixteen bytes, which overlap the ones done already and give them the same characters again.
        if (size >= 16) {
            const __m128i zero = _mm_setzero_si128();
            const __m128i beforeA = _mm_set1_epi8('a' - 1);
            const __m128i afterZ = _mm_set1_epi8('z' + 1);
            const __m128i caseBit = _mm_set1_epi8('a' - 'A');
            for (;; i += 16) {
                if (i + 16 > size)
                    i = size - 16;
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
                if (_mm_movemask_epi8(v) != 0)
                    return false;
                // Signed comparisons, right for bytes below 0x80.
                const __m128i small = _mm_and_si128(_mm_cmpgt_epi8(v, beforeA), _mm_cmplt_epi8(v, afterZ));
                const __m128i upper = _mm_sub_epi8(v, _mm_and_si128(small, caseBit));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(upper, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(upper, zero));
                if (i + 16 == size)
                    return true;
            }
        }
#endif
        unsigned char seen = 0;
        for (; i < size; ++i) {
            const unsigned c = bytes[i];
            seen |= c;
            out[i] = char16_t(c - (c - 'a' < 26u ? 'a' - 'A' : 0));
        }
        return seen < 0x80;
    }

    SetFolder& root_;
    const std::vector<ProfilePlan::Step>& steps_;
    const bool unheard_;
    std::u16string text_;
    Key keys_[kAhead];
    size_t next_ = 0;      // the next step to look at for a key
    size_t prepared_ = 0;  // items whose keys are folded
    size_t used_ = 0;      // items placed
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
    ProfilePlan plan;
    if (!plan.make(rootElement.view()))
        return false;
    com::Ref<SetFolder> keep(&root);
    try {
        return ProfileReader(root, plan.steps(), !root.heard()).run();
    } catch (const std::exception&) {
        // A profile is read as far as it goes; what was read stays.
        return false;
    }
}

} // namespace VocarySrv
