#include "VocarySrv/FolderProfile.h"

#include "VocarySrv/ServiceDocument.h"
#include "VocarySrv/SetFolder.h"
#include "VocarySrv/SetItem.h"
#include "platform/com/Error.h"
#include "platform/com/Utf8.h"
#include "platform/xml/Document.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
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
// the document. The plan is made from the XML library's tree of the document, or straight from the text of a
// profile as the studio writes it (ProfileScan).
class ProfilePlan {
public:
    enum class Kind : uint8_t {
        Name,    // the folder being read takes text as its name
        Folder,  // a new folder joins the folder being read, takes text as its name and is read next
        Item,    // the item whose key is text moves into the folder being read
        GuidItems,  // as many items as count, whose keys come next among guidKeys(), move in one after another
        End,     // the folder being read is done; its parent is read on
        Stop,    // an element lacks its attribute: the reading ends here
    };
    struct Step {
        Kind kind = Kind::Stop;
        bool hasText = false;
        uint32_t count = 0;  // of a new folder: how many elements it holds; of GuidItems: how many items
        std::string_view text = {};  // in the document, which outlives the plan
    };

    // A folder element being planned (the root element is one): its depth below the root, how many child
    // elements it has had so far, and its step, when it has one that is read.
    struct Open {
        int depth = 0;
        uint32_t children = 0;
        size_t step = 0;
        bool read = false;
    };
    // What a child element of a folder is to the plan.
    enum class Child : uint8_t {
        Other,    // an item, or an element the profile does not know: nothing below it is planned
        Folder,   // a folder, whose children are planned next
        TooDeep,  // a folder nested deeper than the profile allows: the whole profile is refused
    };
    enum class Tag : uint8_t { Other, Item, Folder };

    // Plans the reading of the root element. False when folders nest deeper than the profile allows.
    bool make(xml::ElementView rootElement)
    {
        Open root = start(rootElement.attribute("Name"));
        return planChildren(rootElement, root);
    }

    // The root element, with its "Name" when it has one: a folder whose end is no step.
    Open start(const std::optional<std::string_view>& name)
    {
        note(Kind::Name, name);
        return Open{};
    }
    // A child element of parent, with tag; attribute gives the value of the element's attribute of a name
    // (the first of that name), nullopt when it has none. A folder fills in sub.
    template <class Attribute>
    Child child(Open& parent, Tag tag, Attribute&& attribute, Open& sub)
    {
        ++parent.children;
        if (tag == Tag::Item) {
            note(Kind::Item, attribute(std::string_view("Key")));
            return Child::Other;
        }
        if (tag != Tag::Folder)
            return Child::Other;
        // The nesting is checked through the whole document, also past a step that stops the reading, so that
        // a profile nested too deep anywhere is refused whole.
        if (parent.depth + 1 > FolderProfile::kMaxDepth)
            return Child::TooDeep;
        sub = Open{parent.depth + 1, 0, steps_.size(), !stopped_};
        note(Kind::Folder, attribute(std::string_view("Name")));
        return Child::Folder;
    }
    // Items of parent whose keys are a GUID text's length of plain ASCII, as the studio writes them, one after
    // another: while the reading goes on (noting()), their keys, folded and hashed, are written from
    // guidKeysEnd() on, up to guidKeysRoom() at most, and guidItems then counts them, up to next. Items
    // without anything between them make one step.
    bool noting() const { return !stopped_; }
    SetFolder::GuidKey* guidKeysEnd() { return guidKeys_.get() + guidKeysHeld_; }
    const SetFolder::GuidKey* guidKeysRoom() const { return guidKeys_.get() + guidKeysRoom_; }
    void guidItems(Open& parent, uint32_t items, const SetFolder::GuidKey* next)
    {
        parent.children += items;
        if (stopped_)
            return;
        if (steps_.back().kind != Kind::GuidItems)
            steps_.push_back(Step{Kind::GuidItems});
        steps_.back().count += items;
        guidKeysHeld_ = size_t(next - guidKeys_.get());
    }
    // The end of a folder's element.
    void end(const Open& folder)
    {
        if (!folder.read)
            return;
        steps_[folder.step].count = folder.children;
        if (!stopped_)
            steps_.push_back(Step{Kind::End});
    }

    // Notes a text to keep for a step: a value that the document does not hold as it stands.
    std::string_view keep(std::string text) { return kept_.emplace_back(std::move(text)); }

    const std::vector<Step>& steps() const { return steps_; }
    const SetFolder::GuidKey* guidKeys() const { return guidKeys_.get(); }
    size_t guidKeyCount() const { return guidKeysHeld_; }
    // Makes room for the plan of a text of this many bytes, so that the plan of a profile of thousands of
    // items is not moved again and again as it grows: a key for every item with a GUID key that the text could
    // hold (its element takes 52 bytes), and a step for every 128 bytes, more than a profile as the studio
    // writes it needs (a folder of items takes three). A plan of other elements grows on as any.
    static constexpr size_t kBytesPerGuidItem = 52;
    static constexpr size_t kBytesPerStep = 128;
    void reserveFor(size_t bytes)
    {
        guidKeysRoom_ = bytes / kBytesPerGuidItem + 1;
        guidKeys_ = std::make_unique_for_overwrite<SetFolder::GuidKey[]>(guidKeysRoom_);
        steps_.reserve(bytes / kBytesPerStep + 4);
    }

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

    // Plans the children of element, a folder being planned.
    bool planChildren(xml::ElementView element, Open& folder)
    {
        for (xml::ElementView child = element.firstChildElement(); child; child = child.nextSiblingElement()) {
            const Tag tag = child.tagIs(kItemUtf8) ? Tag::Item : child.tagIs(kFolderUtf8) ? Tag::Folder : Tag::Other;
            Open sub;
            switch (this->child(folder, tag, [&](std::string_view name) { return child.attribute(name); }, sub)) {
            case Child::Other:
                break;
            case Child::TooDeep:
                return false;
            case Child::Folder:
                if (!planChildren(child, sub))
                    return false;
                end(sub);
                break;
            }
        }
        return true;
    }

    std::vector<Step> steps_;
    std::unique_ptr<SetFolder::GuidKey[]> guidKeys_;
    size_t guidKeysHeld_ = 0;
    size_t guidKeysRoom_ = 0;
    std::deque<std::string> kept_;
    bool stopped_ = false;
};

#if defined(__SSE2__)
using setnode::upperAscii;
#endif

// Plans a profile straight from its text when it holds nothing but what the studio writes: elements,
// attributes in quotes, blanks between elements and the five named entities in values. That is most of the
// reading's time saved, as the XML library would build a node for every element and attribute first. Anything
// else (a declaration, a comment, text, a character reference, a byte order mark, a name beyond plain ASCII, a
// "<" or a control character other than a tab or a line end in a value, a tag that does not close or match)
// makes the scan give up, and the XML library reads the document as always: whatever the scan takes, the
// library takes too, with the same elements, attributes and values, so that both give one plan.
class ProfileScan {
public:
    enum class Result { Planned, TooDeep, GiveUp };

    ProfileScan(std::string_view text, ProfilePlan& plan) : at_(text.data()), end_(text.data() + text.size()), plan_(plan)
    {
        plan_.reserveFor(text.size());
    }

    Result run()
    {
        skipBlanks();
        if (!startTag())
            return Result::GiveUp;
        for (;;) {
            if (tooDeep_)
                return Result::TooDeep;
            if (open_.empty()) {
                // After the root element, blanks alone.
                skipBlanks();
                return at_ == end_ ? Result::Planned : Result::GiveUp;
            }
            skipBlanks();
            if (end_ - at_ < 2 || at_[0] != '<')
                return Result::GiveUp;
            if (at_[1] == '/') {
                if (!endTag())
                    return Result::GiveUp;
            } else if (open_.back().folder && (item() || folder())) {
                continue;
            } else if (!startTag()) {
                return Result::GiveUp;
            }
        }
    }

private:
    // An element open in the text: its name, and whether it is a folder being planned (its place among the
    // folders open).
    struct Element {
        std::string_view name;
        bool folder = false;
    };

    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    static bool startsName(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':'; }
    static bool continuesName(char c)
    {
        return startsName(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
    }

    // Names compared without a call: the names the plan asks for are short.
    static bool sameName(std::string_view a, std::string_view b)
    {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i] != b[i])
                return false;
        }
        return true;
    }

    void skipBlanks()
    {
        while (at_ != end_ && isBlank(*at_))
            ++at_;
    }

    // A name of plain ASCII at the cursor; empty when there is none.
    std::string_view name()
    {
        const char* first = at_;
        if (at_ == end_ || !startsName(*at_))
            return {};
        ++at_;
        while (at_ != end_ && continuesName(*at_))
            ++at_;
        return std::string_view(first, size_t(at_ - first));
    }

    // "</name>" of the element open last, with blanks allowed before the ">".
    bool endTag()
    {
        at_ += 2;
        const Element& element = open_.back();
        const size_t size = element.name.size();
        if (size_t(end_ - at_) < size || std::string_view(at_, size) != element.name)
            return false;
        at_ += size;
        if (at_ != end_ && continuesName(*at_))
            return false;
        skipBlanks();
        if (at_ == end_ || *at_ != '>')
            return false;
        ++at_;
        if (element.folder) {
            plan_.end(folders_.back());
            folders_.pop_back();
        }
        open_.pop_back();
        return true;
    }

    // An item of a folder being planned as the studio writes it, with its key alone and no entity in it, read
    // at once (a run of them with GUID keys, guidItems); false, with nothing read, for anything else, which
    // startTag reads.
    bool item()
    {
        static constexpr std::string_view kStart = "<Item Key=\"";
#if defined(__SSE2__)
        if (guidItems())
            return true;
#endif
        const char* const first = at_;
        if (size_t(end_ - at_) < kStart.size() + 3 || std::memcmp(at_, kStart.data(), kStart.size()) != 0)
            return false;
        at_ += kStart.size() - 1;
        std::string_view key;
        bool escaped = false;
        if (!attributeValue(key, escaped) || escaped || end_ - at_ < 2 || at_[0] != '/' || at_[1] != '>') {
            at_ = first;
            return false;
        }
        at_ += 2;
        ProfilePlan::Open none;
        plan_.child(folders_.back(), ProfilePlan::Tag::Item, [&](std::string_view) { return std::optional(key); }, none);
        return true;
    }

#if defined(__SSE2__)
    // Items as the studio writes them, one after another with nothing but blanks between them: "<Item Key="
    // and a GUID text's length of plain ASCII in quotes, which holds nothing attributeValue stops at, and "/>".
    // They are taken at once, each key hashed in its folded form from the bytes at hand. How many were read,
    // with the cursor after the blanks that follow the last; none, with nothing read, when the cursor is at
    // no such item.
    uint32_t guidItems()
    {
        static constexpr std::string_view kStart = "<Item Key=\"";
        constexpr size_t kGuid = SetNode::kGuidLength;
        // The element, and the bytes from the key's last one to its end: the last one, the quote, "/>".
        constexpr size_t kElement = kStart.size() + kGuid + 3;
        constexpr uint32_t kEndMask = 0xFFFFFF00u;
        constexpr uint32_t kEnd = uint32_t('"') << 8 | uint32_t('/') << 16 | uint32_t('>') << 24;
        static_assert(std::endian::native == std::endian::little);
        const bool noting = plan_.noting();
        SetFolder::GuidKey* key = plan_.guidKeysEnd();
        const SetFolder::GuidKey* const room = plan_.guidKeysRoom();
        uint32_t items = 0;
        const char* at = at_;
        // Held here, as the keys written might be taken to change it.
        const char* const end = end_;
        while (size_t(end - at) >= kElement && std::memcmp(at, kStart.data(), kStart.size()) == 0 &&
               (load32(at + kElement - 4) & kEndMask) == kEnd && key != room) {
            const char* const value = at + kStart.size();
            const __m128i first = load16(value);
            const __m128i second = load16(value + 16);
            const __m128i last = load16(value + kGuid - 16);
            if (!plainKey(first, second, last))
                break;
            if (noting) {
                const __m128i a = upperAscii(first);
                const __m128i b = upperAscii(second);
                const __m128i c = upperAscii(last);
                store16(key->folded, a);
                store16(key->folded + 16, b);
                store16(key->folded + kGuid - 16, c);
                key->hash = SetNode::hashOfGuidBytes(a, b, c);
                ++key;
            }
            ++items;
            at += kElement;
            while (at != end && isBlank(*at))
                ++at;
        }
        if (items == 0)
            return 0;
        plan_.guidItems(folders_.back(), items, key);
        at_ = at;
        return items;
    }

    // Whether the 38 bytes of a key (bytes 0 to 15, 16 to 31 and 22 to 37) are plain ASCII from "-" up other
    // than "<": none of them is one that attributeValue stops at ("<", "&", the quote or a control
    // character), as none of a GUID text's is. A key with any other byte is read as any value is.
    static bool plainKey(__m128i first, __m128i second, __m128i last)
    {
        const __m128i least = _mm_min_epu8(_mm_min_epu8(first, second), last);
        const __m128i less = _mm_set1_epi8('<');
        // The top bit of each byte from 0x80 up, and all bits of each byte that stops a value or lies below "-".
        const __m128i any = _mm_or_si128(_mm_or_si128(first, second), last);
        const __m128i stops = _mm_or_si128(
            _mm_or_si128(_mm_cmplt_epi8(least, _mm_set1_epi8('-')), _mm_cmpeq_epi8(first, less)),
            _mm_or_si128(_mm_cmpeq_epi8(second, less), _mm_cmpeq_epi8(last, less)));
        return _mm_movemask_epi8(_mm_or_si128(any, stops)) == 0;
    }

    static uint32_t load32(const char* at)
    {
        uint32_t word;
        std::memcpy(&word, at, sizeof word);
        return word;
    }
#endif

    // A folder of a folder being planned as the studio writes it, with its name alone and no entity in it, read
    // at once as startTag reads it; false, with nothing read, for anything else, which startTag reads.
    bool folder()
    {
        static constexpr std::string_view kStart = "<Folder Name=\"";
        const char* const first = at_;
        if (size_t(end_ - at_) < kStart.size() + 2 || std::memcmp(at_, kStart.data(), kStart.size()) != 0)
            return false;
        at_ += kStart.size() - 1;
        std::string_view name;
        bool escaped = false;
        bool closed = false;
        if (!attributeValue(name, escaped) || escaped || at_ == end_ ||
            !(*at_ == '>' || (closed = end_ - at_ >= 2 && at_[0] == '/' && at_[1] == '>'))) {
            at_ = first;
            return false;
        }
        at_ += closed ? 2 : 1;
        ProfilePlan::Open sub;
        switch (plan_.child(folders_.back(), ProfilePlan::Tag::Folder, [&](std::string_view) { return std::optional(name); },
                            sub)) {
        case ProfilePlan::Child::TooDeep:
            tooDeep_ = true;
            return true;
        case ProfilePlan::Child::Folder:
            break;
        case ProfilePlan::Child::Other:
            return true;
        }
        if (!closed) {
            folders_.push_back(sub);
            open_.push_back(Element{kFolderUtf8, true});
        } else {
            plan_.end(sub);
        }
        return true;
    }

    // A start tag or an empty element's tag at the cursor, planned.
    bool startTag()
    {
        if (at_ == end_ || *at_ != '<')
            return false;
        ++at_;
        const std::string_view tag = name();
        if (tag.empty())
            return false;
        // Which attribute the plan asks for: the root's and a folder's name, an item's key. Only elements
        // that are children of a folder being planned (or the root) are planned.
        const bool root = open_.empty() && !rootSeen_;
        const bool planned = root || (!open_.empty() && open_.back().folder);
        if (open_.empty() && rootSeen_)
            return false;
        ProfilePlan::Tag kind = ProfilePlan::Tag::Other;
        std::string_view wanted;
        if (root) {
            wanted = "Name";
        } else if (planned && sameName(tag, kItemUtf8)) {
            kind = ProfilePlan::Tag::Item;
            wanted = "Key";
        } else if (planned && sameName(tag, kFolderUtf8)) {
            kind = ProfilePlan::Tag::Folder;
            wanted = "Name";
        }
        std::optional<std::string_view> value;
        bool closed = false;
        for (;;) {
            if (at_ == end_)
                return false;
            if (*at_ == '>') {
                ++at_;
                break;
            }
            if (*at_ == '/') {
                if (end_ - at_ < 2 || at_[1] != '>')
                    return false;
                at_ += 2;
                closed = true;
                break;
            }
            // Attributes stand apart from the name and from one another.
            if (!isBlank(*at_))
                return false;
            skipBlanks();
            if (at_ != end_ && (*at_ == '>' || *at_ == '/'))
                continue;
            const std::string_view attributeName = name();
            if (attributeName.empty())
                return false;
            skipBlanks();
            if (at_ == end_ || *at_ != '=')
                return false;
            ++at_;
            skipBlanks();
            std::string_view raw;
            bool escaped = false;
            if (!attributeValue(raw, escaped))
                return false;
            if (value || wanted.empty() || !sameName(attributeName, wanted))
                continue;
            if (!escaped) {
                value = raw;
            } else {
                std::string decoded;
                if (!unescape(raw, decoded))
                    return false;
                value = plan_.keep(std::move(decoded));
            }
        }
        Element element{tag, false};
        if (root) {
            rootSeen_ = true;
            folders_.push_back(plan_.start(value));
            element.folder = true;
        } else if (planned) {
            ProfilePlan::Open sub;
            auto attribute = [&](std::string_view) { return value; };
            switch (plan_.child(folders_.back(), kind, attribute, sub)) {
            case ProfilePlan::Child::Other:
                break;
            case ProfilePlan::Child::TooDeep:
                tooDeep_ = true;
                return true;
            case ProfilePlan::Child::Folder:
                folders_.push_back(sub);
                element.folder = true;
                break;
            }
        }
        if (!closed) {
            open_.push_back(element);
            return true;
        }
        if (element.folder) {
            plan_.end(folders_.back());
            folders_.pop_back();
        }
        return true;
    }

    // A value in quotes at the cursor, as written (escaped: it holds entities). False for a value that holds a
    // "<" or a control character other than a tab or a line end, or does not close.
    bool attributeValue(std::string_view& raw, bool& escaped)
    {
        if (at_ == end_ || (*at_ != '"' && *at_ != '\''))
            return false;
        const char quote = *at_++;
        const char* first = at_;
#if defined(__SSE2__)
        // Sixteen bytes at a time to the first byte that needs a look (valueStops).
        const __m128i quotes = _mm_set1_epi8(quote);
        while (end_ - at_ >= 16) {
            const int mask = valueStops(load16(at_), quotes);
            if (mask == 0) {
                at_ += 16;
                continue;
            }
            at_ += __builtin_ctz(unsigned(mask));
            if (*at_ == quote)
                break;
            if (!acceptInValue(*at_, escaped))
                return false;
            ++at_;
        }
#endif
        for (; at_ != end_ && *at_ != quote; ++at_) {
            if (!acceptInValue(*at_, escaped))
                return false;
        }
        if (at_ == end_)
            return false;
        raw = std::string_view(first, size_t(at_ - first));
        ++at_;
        return true;
    }

#if defined(__SSE2__)
    static __m128i load16(const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }
    static void store16(char* at, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(at), v); }

    // A bit for each of sixteen bytes of a value that needs a look: the quote, "&", "<" or a control character
    // (below 0x20, signed comparison; bytes from 0x80 up are negative and pass).
    static int valueStops(__m128i v, __m128i quotes)
    {
        const __m128i control = _mm_andnot_si128(_mm_cmplt_epi8(v, _mm_setzero_si128()), _mm_cmplt_epi8(v, _mm_set1_epi8(' ')));
        const __m128i stop = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quotes), _mm_cmpeq_epi8(v, _mm_set1_epi8('&'))),
                                          _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('<')), control));
        return _mm_movemask_epi8(stop);
    }
#endif

    static bool acceptInValue(char c, bool& escaped)
    {
        if (c == '&') {
            escaped = true;
            return true;
        }
        if (c == '<')
            return false;
        return static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\r' || c == '\n';
    }

    // The value with its named entities replaced; false for any other use of "&".
    static bool unescape(std::string_view raw, std::string& out)
    {
        static constexpr std::pair<std::string_view, char> kNamed[] = {
            {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        out.reserve(raw.size());
        for (size_t i = 0; i < raw.size();) {
            if (raw[i] != '&') {
                out += raw[i++];
                continue;
            }
            bool known = false;
            for (const auto& [entity, c] : kNamed) {
                if (raw.substr(i, entity.size()) == entity) {
                    out += c;
                    i += entity.size();
                    known = true;
                    break;
                }
            }
            if (!known)
                return false;
        }
        return true;
    }

    const char* at_;
    const char* const end_;
    ProfilePlan& plan_;
    std::vector<Element> open_;
    std::vector<ProfilePlan::Open> folders_;
    bool rootSeen_ = false;
    bool tooDeep_ = false;
};

// Runs a plan on its root. Most steps are runs of items with GUID keys, which are looked up among the root's
// thousands of children: the root asks for the memory that their look-ups will read some keys ahead, so that
// the waits for it overlap rather than add up.
class ProfileReader {
public:
    // Unheard: no one hears root's tree, so that no handler runs while the profile is read, and items can move
    // out of the root in bulk.
    ProfileReader(SetFolder& root, const ProfilePlan& plan, bool unheard)
        : root_(root), steps_(plan.steps()), guidKeys_(plan.guidKeys()), guidKeysEnd_(guidKeys_ + plan.guidKeyCount()),
          unheard_(unheard)
    {
    }
    ProfileReader(const ProfileReader&) = delete;
    ProfileReader& operator=(const ProfileReader&) = delete;
    // The root closes up the places that items left, however the reading ended.
    ~ProfileReader() { root_.closeUpPlaces(); }

    // False when a step stops the reading; what was read before it stays.
    bool run()
    {
        // The buckets of the first keys, which no key before them asks for.
        if (unheard_) {
            for (const SetFolder::GuidKey* key = guidKeys_; key != guidKeysEnd_ && key - guidKeys_ < kFirstKeys; ++key)
                root_.prefetchBucket(key->hash);
        }
        // The folders being read, each with whether it lies in root's tree: no folder moves while a profile is
        // read, so that is asked once, as the folder joins.
        std::vector<Open> open{Open{com::Ref<SetFolder>(&root_), root_.rootFolder() == &root_}};
        for (const ProfilePlan::Step& step : steps_) {
            switch (step.kind) {
            case ProfilePlan::Kind::Name:
                open.back().folder->put_Name(decode(step.text));
                break;
            case ProfilePlan::Kind::Folder: {
                com::Ref<SetFolder> sub = com::make<SetFolder>();
                open.back().folder->Add(sub);
                if (step.hasText)
                    sub->put_Name(decode(step.text));
                // The folder makes room once for the children that come.
                sub->reserve(step.count);
                const bool inTree = sub->rootFolder() == &root_;
                open.push_back(Open{std::move(sub), inTree});
                break;
            }
            case ProfilePlan::Kind::Item:
                placeItem(open.back(), step.text);
                break;
            case ProfilePlan::Kind::GuidItems:
                placeGuidItems(open.back(), step.count);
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
    // As many keys as the root asks for the buckets of ahead of the key it looks up.
    static constexpr ptrdiff_t kFirstKeys = 16;

    // A key folded as folders compare ids: a GUID text's characters in place, any other key in other_.
    struct Key {
        char16_t guid[SetNode::kGuidLength];
        std::u16string_view folded;
        size_t hash = 0;
    };
    struct Open {
        com::Ref<SetFolder> folder;
        bool inTree = false;
    };

    // Moves the item whose key is text into open's folder when the root holds it directly; one below the root
    // element is there already.
    void placeItem(const Open& open, std::string_view text)
    {
        Key key;
        foldKey(text, key, other_);
        const com::Ref<SetFolder>& target = open.folder;
        if (unheard_ && open.inTree) {
            root_.placeUnheard(key.folded, key.hash, *target);
            return;
        }
        SetNode* node = root_.findFolded(key.folded, key.hash);
        if (node && !node->isFolder() && node->parentFolder() == &root_)
            static_cast<SetItem*>(node)->MoveTo(target);
    }

    // The same for the next count items of the plan with GUID keys.
    void placeGuidItems(const Open& open, uint32_t count)
    {
        const SetFolder::GuidKey* const keys = guidKeys_;
        guidKeys_ += count;
        if (unheard_ && open.inTree) {
            root_.placeUnheardGuids(keys, count, guidKeysEnd_, *open.folder);
            return;
        }
        for (uint32_t i = 0; i < count; ++i)
            placeItem(open, std::string_view(keys[i].folded, SetNode::kGuidLength));
    }

    const std::u16string& decode(std::string_view text)
    {
        text_.clear();
        com::appendFromUtf8(text_, text);
        return text_;
    }

    // Puts text, folded as folders compare ids, into key with its hash: plain ASCII is folded here as it is
    // widened, anything else is decoded first and folded as ids are. A key that is no GUID text is kept in folded.
    void foldKey(std::string_view text, Key& key, std::u16string& folded)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        const size_t size = text.size();
#if defined(__SSE2__)
        if (size == SetNode::kGuidLength && foldGuidText(bytes, key.guid, key.hash)) {
            key.folded = std::u16string_view(key.guid, size);
            return;
        }
#endif
        folded.resize(size);
        if (!foldAscii(bytes, size, folded.data()))
            folded = SetNode::fold(decode(text));
        key.folded = folded;
        key.hash = SetNode::hashOf(folded);
    }

#if defined(__SSE2__)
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
        // Characters 0-7, 8-15, 16-23, 24-31 and 30-37.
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
        // The hash reads the bytes as they are: 0-15, 16-31 and 22-37.
        hash = SetNode::hashOfGuidBytes(a, b, c);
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
            for (;; i += 16) {
                if (i + 16 > size)
                    i = size - 16;
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
                if (_mm_movemask_epi8(v) != 0)
                    return false;
                const __m128i upper = upperAscii(v);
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
    const SetFolder::GuidKey* guidKeys_;  // the keys of the next run of items with GUID keys
    const SetFolder::GuidKey* const guidKeysEnd_;
    const bool unheard_;
    std::u16string text_;
    std::u16string other_;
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
    xml::Document::FileBytes bytes;
    if (!bytes.read(path))
        return false;
    // The text of a profile as the studio writes it is planned as it stands; the XML library reads any other.
    std::optional<ProfilePlan> plan(std::in_place);
    xml::Document document;
    switch (ProfileScan(bytes.text(), *plan).run()) {
    case ProfileScan::Result::Planned:
        break;
    case ProfileScan::Result::TooDeep:
        return false;
    case ProfileScan::Result::GiveUp: {
        plan.emplace();
        if (!document.load(std::move(bytes)))
            return false;
        xml::Element rootElement = document.get_documentElement();
        if (!plan->make(rootElement.view()))
            return false;
        break;
    }
    }
    com::Ref<SetFolder> keep(&root);
    try {
        return ProfileReader(root, *plan, !root.heard()).run();
    } catch (const std::exception&) {
        // A profile is read as far as it goes; what was read stays.
        return false;
    }
}

} // namespace VocarySrv
