#include "VocarySrv/SetFolder.h"

#include "VocarySrv/FolderProfile.h"
#include "VocarySrv/SetItem.h"
#include "VocarySrv/UniqueID.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>
#include <typeinfo>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace VocarySrv {

namespace {

// A text to look a child up by, folded as ids are: a view of the text itself when it folds to itself.
class FoldedText {
public:
    explicit FoldedText(std::u16string_view text)
        : copy_(SetNode::foldsToItself(text) ? std::u16string() : SetNode::fold(text)),
          view_(copy_.empty() ? text : std::u16string_view(copy_)), hash_(SetNode::hashOf(view_))
    {
    }
    FoldedText(const FoldedText&) = delete;
    FoldedText& operator=(const FoldedText&) = delete;

    std::u16string_view view() const { return view_; }
    size_t hash() const { return hash_; }

private:
    std::u16string copy_;
    std::u16string_view view_;
    size_t hash_;
};

[[noreturn]] void raiseObjectRequired(std::u16string source)
{
    com::raise(com::err::ObjectRequired, u"Object required", std::move(source));
}

// From this many children on, a folder's index grows four times at once.
constexpr size_t kQuickGrowth = 1024;

// Sixteen control bytes of a folder's index, from a bucket on: which of them are free, and which hold a
// given tag, one bit a bucket.
class ControlGroup {
public:
#if defined(__SSE2__)
    explicit ControlGroup(const uint8_t* at) : bytes_(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at))) {}
    // A free bucket's byte is the only one with its top bit set.
    uint32_t free() const { return uint32_t(_mm_movemask_epi8(bytes_)); }
    uint32_t holding(uint8_t tag) const
    {
        return uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes_, _mm_set1_epi8(char(tag)))));
    }

private:
    __m128i bytes_;
#else
    explicit ControlGroup(const uint8_t* at) { std::memcpy(bytes_, at, sizeof(bytes_)); }
    uint32_t free() const
    {
        uint32_t bits = 0;
        for (unsigned i = 0; i < 16; ++i)
            bits |= uint32_t(bytes_[i] >> 7) << i;
        return bits;
    }
    uint32_t holding(uint8_t tag) const
    {
        uint32_t bits = 0;
        for (unsigned i = 0; i < 16; ++i)
            bits |= uint32_t(bytes_[i] == tag) << i;
        return bits;
    }

private:
    uint8_t bytes_[16];
#endif
};

// The place of the lowest bit set in bits, which is not 0.
inline size_t lowestBit(uint32_t bits)
{
    return unsigned(__builtin_ctz(bits));
}

} // namespace

SetFolder::SetFolder() : SetNode(true)
{
    // Written into the node with no text made for it: a profile makes folders by the thousand. The id is short
    // plain ASCII with small letters ("str__" and a number), which the node keeps with its folded form after it.
    char16_t id[kUniqueIDCapacity];
    const size_t size = NewUniqueID(id);
    setShortAscii(std::u16string_view(id, size));
}

SetFolder::~SetFolder()
{
    // Children that outlive their folder become roots (folders) or leave the tree (items). Each is let go
    // as it is unlinked, so that a large folder is walked once. The children lie anywhere in memory: the
    // memory of the one a few places on is asked for while this one ends.
    constexpr size_t kAhead = 4;
    com::Ref<SetNode>* const first = children_.data();
    com::Ref<SetNode>* const last = first + children_.size();
    // Items, which a tree holds by the thousand, are ended here when this folder holds the last reference:
    // as their deleting destructor would, but with the thread's kept blocks found once for them all. An item
    // is told by its type's own record, which the library holds once; were it held twice, an item would
    // only be ended the common way.
    KeptEnds ends;
    const std::type_info* const itemType = &typeid(SetItem);
    for (com::Ref<SetNode>* child = first; child != last; ++child) {
        if (last - child > ptrdiff_t(kAhead))
            prefetchBlock(child[kAhead].get(), sizeof(SetItem));
        SetNode* const node = child->get();
        if (!node)
            continue;
        if (&typeid(*node) == itemType && node->releaseSole()) {
            // Nothing else can reach the item: its link to this folder ends with it.
            child->detach();
            auto* const item = static_cast<SetItem*>(node);
            item->SetItem::~SetItem();
            ends.end(item, keptClass(sizeof(SetItem)));
            continue;
        }
        node->parent_ = nullptr;
        node->held_ = false;
        child->reset();
    }
    freeTable();
}

// ---- the index of the children -------------------------------------------------------------------------

SetFolder::Bucket* SetFolder::newTable(size_t size, uint8_t*& ctrl)
{
    static_assert(sizeof(Bucket) % alignof(Bucket) == 0);
    // The buckets first, at the block's alignment, and the control bytes after them.
    auto* table = static_cast<Bucket*>(newBlock(tableBytes(size)));
    ctrl = reinterpret_cast<uint8_t*>(table + size);
    std::memset(ctrl, kFreeBucket, size + kGroup);
    return table;
}

size_t SetFolder::tableSizeFor(size_t children)
{
    size_t size = kGroup;
    while (!tableHolds(size, children + 1))
        size *= 2;
    return size;
}

void SetFolder::deleteTable(Bucket* table, size_t size) noexcept
{
    if (table)
        deleteBlock(table, tableBytes(size));
}

void SetFolder::freeTable() noexcept
{
    deleteTable(buckets_, bucketCount_);
    buckets_ = nullptr;
    ctrl_ = nullptr;
    bucketCount_ = 0;
}

// Inline: every add, move and look-up asks it, a profile's reading twice for each item.
template <class Held>
inline __attribute__((always_inline)) size_t SetFolder::probe(size_t hash, Held held, size_t* freeBucket) const
{
    const size_t size = bucketCount_;
    if (size == 0)
        return kNoPlace;
    const size_t mask = size - 1;
    const uint8_t tag = tagOf(hash);
    const auto low = uint32_t(hash);
    for (size_t at = hash & mask;; at = (at + kGroup) & mask) {
        const ControlGroup group(ctrl_ + at);
        const uint32_t free = group.free();
        uint32_t match = group.holding(tag);
        // The run of the key ends at the first free bucket.
        if (free)
            match &= (free & (0u - free)) - 1;
        for (; match; match &= match - 1) {
            const size_t b = (at + lowestBit(match)) & mask;
            const Bucket& bucket = buckets_[b];
            if (bucket.hash == low && held(bucket))
                return b;
        }
        if (free) {
            // Where indexChild would place the key: the first free bucket of its run.
            if (freeBucket)
                *freeBucket = (at + lowestBit(free)) & mask;
            return kNoPlace;
        }
    }
}

// same tells whether a child whose bucket matches the hash is held under the key sought.
template <class Same>
inline __attribute__((always_inline)) size_t SetFolder::bucketFor(size_t hash, Same same, size_t* freeBucket) const
{
    return probe(
        hash,
        [&](const Bucket& bucket) {
            // A stale entry's place holds nothing.
            const SetNode* node = children_[bucket.place].get();
            return (staleEntries_ == 0 || node) && same(node->keyInFolder());
        },
        freeBucket);
}

inline __attribute__((always_inline)) size_t SetFolder::bucketOf(std::u16string_view folded, size_t hash,
                                                                  size_t* freeBucket) const
{
    return bucketFor(hash, [folded](std::u16string_view key) { return SetNode::sameID(key, folded); }, freeBucket);
}

size_t SetFolder::bucketOfChild(const SetNode& node) const
{
    const size_t hash = node.hashInFolder();
    const size_t mask = bucketCount_ - 1;
    const uint8_t tag = tagOf(hash);
    for (size_t at = hash & mask;; at = (at + kGroup) & mask) {
        for (uint32_t match = ControlGroup(ctrl_ + at).holding(tag); match; match &= match - 1) {
            const size_t b = (at + size_t(__builtin_ctz(match))) & mask;
            if (childAt(b) == &node)
                return b;
        }
    }
}

// Inline: every add and move asks it, and every growth for each entry. The table's parts are read once: the
// writes of control bytes would have them read again.
inline __attribute__((always_inline)) void SetFolder::placeEntryIn(Bucket* buckets, uint8_t* ctrl, size_t mask, Bucket entry,
                                                                   uint8_t control, size_t freeBucket)
{
    if (freeBucket == kNoPlace) {
        size_t at = entry.hash & mask;
        uint32_t free;
        while ((free = ControlGroup(ctrl + at).free()) == 0)
            at = (at + kGroup) & mask;
        freeBucket = (at + lowestBit(free)) & mask;
    }
    // As setControl.
    ctrl[freeBucket] = control;
    ctrl[((freeBucket - (kGroup - 1)) & mask) + (kGroup - 1)] = control;
    buckets[freeBucket] = entry;
}

inline __attribute__((always_inline)) void SetFolder::placeEntry(Bucket entry, uint8_t control, size_t freeBucket)
{
    placeEntryIn(buckets_, ctrl_, bucketCount_ - 1, entry, control, freeBucket);
}

inline __attribute__((always_inline)) void SetFolder::indexChild(size_t hash, uint32_t place, size_t freeBucket)
{
    placeEntry(Bucket{uint32_t(hash), place}, tagOf(hash), freeBucket);
}

void SetFolder::unindexBucket(size_t b)
{
    const size_t mask = bucketCount_ - 1;
    // Closes the gap: later entries of the run move up unless that would put them before their home bucket.
    for (size_t next = (b + 1) & mask; ctrl_[next] != kFreeBucket; next = (next + 1) & mask) {
        const size_t home = buckets_[next].hash & mask;
        const bool between = b <= next ? (b < home && home <= next) : (b < home || home <= next);
        if (between)
            continue;
        buckets_[b] = buckets_[next];
        setControl(b, ctrl_[next]);
        b = next;
    }
    setControl(b, kFreeBucket);
}

void SetFolder::resizeIndex(size_t children)
{
    const size_t size = tableSizeFor(children);
    uint8_t* ctrl = nullptr;
    Bucket* const table = newTable(size, ctrl);
    Bucket* const old = buckets_;
    const uint8_t* const oldCtrl = ctrl_;
    const size_t oldSize = bucketCount_;
    buckets_ = table;
    ctrl_ = ctrl;
    bucketCount_ = size;
    // The old entries found sixteen control bytes at a time (a table has a whole number of groups).
    for (size_t group = 0; group < oldSize; group += kGroup) {
        for (uint32_t held = ~ControlGroup(oldCtrl + group).free() & 0xFFFF; held; held &= held - 1) {
            const size_t i = group + lowestBit(held);
            placeEntryIn(table, ctrl, size - 1, old[i], oldCtrl[i]);
        }
    }
    deleteTable(old, oldSize);
}

void SetFolder::makeRoomForOneMore()
{
    if (children_.size() == children_.capacity())
        children_.reserve(children_.empty() ? 8 : 2 * children_.size());
    // A large folder's index grows four times at once rather than two: the studio fills a root with thousands
    // of items one by one, and each growth indexes every child anew.
    const size_t entries = children_.size() + 1 - emptyPlaces_ + staleEntries_;
    if (!tableHolds(bucketCount_, entries))
        resizeIndex(entries >= kQuickGrowth ? 3 * entries : entries);
}

void SetFolder::reserve(size_t children)
{
    if (children == 0)
        return;
    const size_t held = children_.size() - emptyPlaces_ + staleEntries_;
    children_.reserve(children_.size() + children);
    if (!tableHolds(bucketCount_, held + children + 1))
        resizeIndex(held + children);
}

void SetFolder::keepKey(SetNode& node)
{
    // A node on its way out (its folder announces it) is no longer held here.
    if (!node.held_ || node.parent_ != this || node.keyKept_)
        return;
    node.keepKey(node.foldedID(), node.foldedHash());
    ++renamedChildren_;
}

// ---- the tree index ------------------------------------------------------------------------------------

std::vector<SetItem*> SetFolder::itemsBelow() const
{
    std::vector<SetItem*> items;
    std::vector<const SetFolder*> pending{this};
    while (!pending.empty()) {
        const SetFolder* folder = pending.back();
        pending.pop_back();
        for (const com::Ref<SetNode>& child : folder->children_) {
            if (!child)
                continue;
            if (child->isFolder())
                pending.push_back(static_cast<const SetFolder*>(child.get()));
            else
                items.push_back(static_cast<SetItem*>(child.get()));
        }
    }
    return items;
}

void SetFolder::ensureTreeIndex()
{
    if (treeIndexed_)
        return;
    // An index that cannot be made whole keeps nothing: one made again later would name its items twice.
    try {
        for (SetItem* item : itemsBelow())
            treeItems_.emplace(item->idView(), item);
    } catch (...) {
        treeItems_.clear();
        throw;
    }
    treeIndexed_ = true;
}

void SetFolder::dropTreeIndex() noexcept
{
    treeItems_.clear();
    treeIndexed_ = false;
}

void SetFolder::indexJoining(SetNode& node, SetFolder& top) noexcept
{
    // The node is in its folder already: an index that has no memory to name it is dropped, and made anew
    // when it is next asked, rather than left without it.
    try {
        if (!node.isFolder()) {
            if (top.treeIndexed_)
                top.treeItems_.emplace(node.idView(), static_cast<SetItem*>(&node));
            return;
        }
        // A folder comes in as the root of its subtree, with its items indexed or not.
        auto& folder = static_cast<SetFolder&>(node);
        if (top.treeIndexed_) {
            if (folder.treeIndexed_)
                top.treeItems_.merge(folder.treeItems_);
            else
                for (SetItem* item : folder.itemsBelow())
                    top.treeItems_.emplace(item->idView(), item);
        }
    } catch (const std::bad_alloc&) {
        top.dropTreeIndex();
    }
    if (node.isFolder())
        static_cast<SetFolder&>(node).dropTreeIndex();
}

namespace {

void eraseEntry(std::unordered_multimap<std::u16string_view, SetItem*>& index, SetItem* item)
{
    auto [first, last] = index.equal_range(item->idView());
    for (auto it = first; it != last; ++it) {
        if (it->second == item) {
            index.erase(it);
            return;
        }
    }
}

} // namespace

void SetFolder::indexLeaving(SetNode& node, SetFolder& top)
{
    if (!top.treeIndexed_)
        return;
    if (!node.isFolder()) {
        eraseEntry(top.treeItems_, static_cast<SetItem*>(&node));
        return;
    }
    // A folder leaves as the root of its subtree; it makes its own index when it is first asked.
    for (SetItem* item : static_cast<SetFolder&>(node).itemsBelow())
        eraseEntry(top.treeItems_, item);
}

void SetFolder::itemRenaming(SetItem& item)
{
    if (treeIndexed_)
        eraseEntry(treeItems_, &item);
}

void SetFolder::itemRenamed(SetItem& item) noexcept
{
    if (!treeIndexed_)
        return;
    try {
        treeItems_.emplace(item.idView(), &item);
    } catch (const std::bad_alloc&) {
        dropTreeIndex();
    }
}

// ---- the tree ------------------------------------------------------------------------------------------

com::Ref<SetFolder> SetFolder::root() const
{
    return com::Ref<SetFolder>(rootFolder());
}

bool SetFolder::isWithin(const SetFolder& folder) const
{
    for (const SetFolder* f = this; f; f = f->parent_) {
        if (f == &folder)
            return true;
    }
    return false;
}

bool SetFolder::holds(const SetNode& node) const
{
    // A child that its folder is announcing leaving still names the folder, but is no longer held.
    return node.parent_ == this && node.held_;
}

std::vector<com::Ref<SetNode>> SetFolder::snapshot() const
{
    std::vector<com::Ref<SetNode>> nodes;
    nodes.reserve(children_.size() - emptyPlaces_);
    for (const com::Ref<SetNode>& child : children_) {
        if (child)
            nodes.push_back(child);
    }
    return nodes;
}

com::Ref<SetNode> SetFolder::find(std::u16string_view key) const
{
    return com::Ref<SetNode>(findNode(key));
}

SetNode* SetFolder::findNode(std::u16string_view key) const
{
    const FoldedText folded(key);
    return findFolded(folded.view(), folded.hash());
}

SetNode* SetFolder::findFolded(std::u16string_view folded, size_t hash) const
{
    const size_t b = bucketOf(folded, hash);
    return b == kNoPlace ? nullptr : childAt(b);
}

std::vector<SetNode*> SetFolder::childrenNamed(std::u16string_view folded, size_t hash) const
{
    std::vector<SetNode*> named;
    // While every child has the id it came in with, the index names the one child that can match.
    if (renamedChildren_ == 0) {
        const size_t b = bucketOf(folded, hash);
        if (b != kNoPlace)
            named.push_back(childAt(b));
        return named;
    }
    for (const com::Ref<SetNode>& child : children_) {
        if (child && child->foldedHash() == hash && SetNode::sameID(child->foldedID(), folded))
            named.push_back(child.get());
    }
    return named;
}

void SetFolder::raiseChanged(const com::Ref<com::Object>& obj, const std::u16string& method)
{
    if (!heard())
        return;
    com::Ref<SetFolder> self(this);
    Changed.raise(obj, method);
}

void SetFolder::raiseCheck(const com::Ref<com::Object>& obj, bool checked)
{
    if (!heard())
        return;
    com::Ref<SetFolder> self(this);
    if (checked)
        Checked.raise(obj);
    else
        Unchecked.raise(obj);
}

inline __attribute__((always_inline)) void SetFolder::placeChild(com::Ref<SetNode>&& node, size_t hash, size_t freeBucket)
{
    SetNode& n = *node;
    const auto place = uint32_t(children_.size());
    children_.push_back(std::move(node));
    indexChild(hash, place, freeBucket);
    n.parent_ = this;
    n.held_ = true;
}

void SetFolder::putIn(com::Ref<SetNode>&& node, std::u16string_view folded, size_t hash, SetFolder& top,
                      bool staysInTree, bool unheard, size_t freeBucket)
{
    SetNode& n = *node;
    // Room first, so that a folder out of memory leaves the node out and changes nothing.
    roomForOneMore();
    // A node that took another id on its way here comes in under the one it had.
    if (folded.data() != n.foldedID().data() && folded != n.foldedID()) {
        n.keepKey(folded, hash);
        ++renamedChildren_;
    }
    placeChild(std::move(node), hash, freeBucket);
    // Only a folder, or an item joining a tree whose items are indexed, changes the tree's index.
    if (!staysInTree && (n.isFolder() || top.treeIndexed_))
        indexJoining(n, top);
    if (!unheard && top.heard())
        top.raiseChanged(com::Ref<SetNode>(&n), u"INSERT");
}

com::Ref<SetNode> SetFolder::takeOut(SetNode& node, bool staysInTree, SetFolder* unheardTop)
{
    SetFolder& top = unheardTop ? *unheardTop : *rootFolder();
    if (!staysInTree)
        indexLeaving(node, top);
    const size_t b = bucketOfChild(node);
    const uint32_t place = buckets_[b].place;
    unindexBucket(b);
    if (node.keyKept_) {
        node.dropKeptKey();
        --renamedChildren_;
    }
    node.held_ = false;
    // The node is held here until it is announced and unlinked, whatever the handlers do.
    com::Ref<SetNode> held = std::move(children_[place]);
    ++emptyPlaces_;
    // Closing up the places is put off when memory for it is wanting: the child is out of this folder already,
    // compact leaves the folder whole whenever it fails, and a later take-out closes the places up.
    if (emptyPlaces_ * 2 > children_.size()) {
        try {
            compact();
        } catch (const std::bad_alloc&) {
        }
    }
    if (!unheardTop && top.heard()) {
        com::Ref<SetFolder> keepTop(&top);
        top.raiseChanged(held, u"DELETE");
    }
    // A folder taken out becomes the root of its subtree: its sub-folders find it by walking up.
    node.parent_ = nullptr;
    return held;
}

void SetFolder::compact()
{
    if (staleEntries_ > 0) {
        // Stale entries name no place: the index is made anew from the children that stay, in a table made
        // before anything changes.
        const size_t held = children_.size() - emptyPlaces_;
        const size_t size = tableSizeFor(held);
        uint8_t* ctrl = nullptr;
        Bucket* const fresh = newTable(size, ctrl);
        deleteTable(buckets_, bucketCount_);
        buckets_ = fresh;
        ctrl_ = ctrl;
        bucketCount_ = size;
        // After a profile placed the root's items nearly every place is empty: four at a time are passed over.
        com::Ref<SetNode>* const children = children_.data();
        const size_t count = children_.size();
        size_t next = 0;
        for (size_t place = 0; place < count;) {
            if (place + 4 <= count && (uintptr_t(children[place].get()) | uintptr_t(children[place + 1].get()) |
                                       uintptr_t(children[place + 2].get()) | uintptr_t(children[place + 3].get())) == 0) {
                place += 4;
                continue;
            }
            com::Ref<SetNode>& child = children[place++];
            if (!child)
                continue;
            indexChild(child->hashInFolder(), uint32_t(next));
            children[next++] = std::move(child);
        }
        children_.resize(next);
        emptyPlaces_ = 0;
        staleEntries_ = 0;
        return;
    }
    // The places move up past the empty ones; the index learns each child's new place from a table of them.
    std::vector<uint32_t> moved(children_.size());
    uint32_t next = 0;
    for (size_t place = 0; place < children_.size(); ++place) {
        if (!children_[place])
            continue;
        moved[place] = next;
        if (next != place)
            children_[next] = std::move(children_[place]);
        ++next;
    }
    children_.resize(next);
    emptyPlaces_ = 0;
    for (size_t b = 0; b < bucketCount_; ++b) {
        if (ctrl_[b] != kFreeBucket)
            buckets_[b].place = moved[buckets_[b].place];
    }
    // An index that has become far too large for the children left is made anew, so that a folder that
    // empties (the root, as a profile places its items) walks an index of its own size each time.
    if (bucketCount_ > 64 && 12 * (next + 1) < bucketCount_)
        resizeIndex(next);
}

inline __attribute__((always_inline)) void SetFolder::moveUnheard(size_t b, size_t hash, size_t freeBucket,
                                                                  SetFolder& target)
{
    com::Ref<SetNode>& held = children_[buckets_[b].place];
    SetNode& node = *held;
    const auto place = uint32_t(target.children_.size());
    target.children_.push_back(std::move(held));
    ++emptyPlaces_;
    ++staleEntries_;
    // As putIn places a node that stays in its tree, where no one hears.
    target.indexChild(hash, place, freeBucket);
    node.parent_ = &target;
}

template <bool kRoomMade, class Same>
inline __attribute__((always_inline)) bool SetFolder::placeUnheardAs(size_t hash, Same same, SetFolder& target)
{
    const size_t b = bucketFor(hash, same);
    if (b == kNoPlace || &target == this)
        return false;
    const SetNode& node = *childAt(b);
    // Refused as a move would refuse it, before the item leaves this folder.
    if (node.isFolder())
        return false;
    // Room in target first, so that nothing can fail once the item has left this folder, and so that the
    // look-up for the item's id finds where it goes too.
    if constexpr (!kRoomMade)
        target.roomForOneMore();
    if (node.keyKept_) [[unlikely]]
        return placeKeptUnheard(b, target);
    // The item is held here under its own id, so that its id is the key sought: target's children are
    // compared with the key, and the item goes in under the key's hash.
    size_t freeBucket = kNoPlace;
    if (target.bucketFor(hash, same, &freeBucket) != kNoPlace)
        return false;
    moveUnheard(b, hash, freeBucket, target);
    return true;
}

__attribute__((noinline)) bool SetFolder::placeKeptUnheard(size_t b, SetFolder& target)
{
    SetNode& node = *childAt(b);
    size_t freeBucket = kNoPlace;
    if (target.bucketOf(node.foldedID(), node.foldedHash(), &freeBucket) != kNoPlace)
        return false;
    node.dropKeptKey();
    --renamedChildren_;
    // Under its own id, as putIn places a node that stays in its tree.
    moveUnheard(b, node.foldedHash(), freeBucket, target);
    return true;
}

bool SetFolder::placeUnheard(std::u16string_view folded, size_t hash, SetFolder& target)
{
    return placeUnheardAs(hash, [folded](std::u16string_view key) { return SetNode::sameID(key, folded); }, target);
}

bool SetFolder::placeUnheardGuid(const char* key, size_t hash, SetFolder& target)
{
    return placeUnheardAs(hash, [key](std::u16string_view id) { return SetNode::sameAsGuidBytes(id, key); }, target);
}

void SetFolder::placeUnheardGuids(const GuidKey* keys, size_t count, const GuidKey* end, SetFolder& target)
{
    // The bucket of a key is asked for kBucketAhead keys ahead. (Asking for the child it names too, once the
    // bucket has come in, costs more than the wait it saves.)
    constexpr ptrdiff_t kBucketAhead = 16;
    if (&target == this)
        return;
    auto placeAll = [&]<bool kRoomMade>() {
        for (const GuidKey* const stop = keys + count; keys != stop; ++keys) {
            if (end - keys > kBucketAhead)
                prefetchBucket(keys[kBucketAhead].hash);
            const char* const folded = keys->folded;
            auto same = [folded](std::u16string_view id) { return SetNode::sameAsGuidBytes<true>(id, folded); };
            placeUnheardAs<kRoomMade>(keys->hash, same, target);
        }
    };
    // Room for all of them (as a folder that a profile makes has, which made room for its children as it
    // came) need not be made for each.
    const std::vector<com::Ref<SetNode>>& children = target.children_;
    if (children.capacity() - children.size() >= count &&
        tableHolds(target.bucketCount_, children.size() + count - target.emptyPlaces_ + target.staleEntries_))
        placeAll.template operator()<true>();
    else
        placeAll.template operator()<false>();
}

void SetFolder::closeUpPlaces() noexcept
{
    if (staleEntries_ == 0)
        return;
    try {
        compact();
    } catch (const std::exception&) {
        dropStaleEntries();
    }
}

void SetFolder::dropStaleEntries() noexcept
{
    // Closing a gap may move a stale entry into the bucket just freed, so that bucket is looked at again.
    for (size_t b = 0; staleEntries_ > 0 && b < bucketCount_;) {
        if (ctrl_[b] != kFreeBucket && !childAt(b)) {
            unindexBucket(b);
            --staleEntries_;
        } else {
            ++b;
        }
    }
}

bool SetFolder::moveIn(SetNode& node)
{
    SetFolder* from = node.parent_;
    if (from && !from->holds(node))
        return false;
    // Checked before the node leaves its folder, so that a clash of ids never loses it.
    const std::u16string_view folded = node.foldedID();
    const size_t hash = node.foldedHash();
    if (bucketOf(folded, hash) != kNoPlace)
        return false;
    // Room before the node leaves its folder, so that a move out of memory leaves it where it was.
    roomForOneMore();
    SetFolder* top = rootFolder();
    // A move within one tree leaves the tree's index as it is.
    SetFolder* fromTop = from ? from->rootFolder() : nullptr;
    const bool sameTree = from && fromTop == top;
    if (!fromTop || !fromTop->heard()) {
        // Nothing runs between taking the node out and putting it in, so a tree found unheard stays so.
        com::Ref<SetNode> held = from ? from->takeOut(node, sameTree, fromTop) : com::Ref<SetNode>(&node);
        putIn(std::move(held), folded, hash, *top, sameTree, sameTree);
        return true;
    }
    // Handlers of the "DELETE" may give the node another id (it comes in under the one it had) and move
    // folders about (the root is looked up again).
    com::Ref<SetFolder> self(this);
    const com::Ref<SetFolder> keepFrom(from);
    const std::u16string kept(folded);
    com::Ref<SetNode> held = from->takeOut(node, sameTree);
    putIn(std::move(held), kept, hash, *rootFolder(), sameTree);
    return true;
}

// ---- members -------------------------------------------------------------------------------------------

int SetFolder::addObject(com::Object* obj, bool handOver)
{
    return addNode(setNodeOf(obj), handOver);
}

int SetFolder::addNode(SetNode* node, bool handOver)
{
    // At once: an item outside any tree, into a root that no one hears, whose items are not indexed by id and
    // that has room for it, while the probe of the index finds no child that may be held under the same id (a
    // control byte and the low half of the hash that match). Anything else takes the full add, which starts
    // again from the beginning: nothing has changed.
    if (!node || node->parent_ || node->isFolder() || parent_ || treeIndexed_ || bucketCount_ == 0) [[unlikely]]
        return addNodeInFull(node, handOver);
    const size_t hash = node->foldedHash();
    // Any entry with the same hash sends the node to the full add, which compares the ids: the children's
    // memory is not read here.
    size_t freeBucket = kNoPlace;
    if (probe(hash, [](const Bucket&) { return true; }, &freeBucket) != kNoPlace) [[unlikely]]
        return addNodeInFull(node, handOver);
    if (!hasRoomForOneMore() || heard()) [[unlikely]]
        return addNodeInFull(node, handOver);
    com::Ref<SetNode> held = handOver ? com::Ref<SetNode>::adopt(node) : com::Ref<SetNode>(node);
    // The room is there: the children take the node without growing, and the probe found its bucket.
    if (children_.size() == children_.capacity() || freeBucket == kNoPlace)
        __builtin_unreachable();
    const auto place = uint32_t(children_.size());
    children_.push_back(std::move(held));
    placeEntryIn(buckets_, ctrl_, bucketCount_ - 1, Bucket{uint32_t(hash), place}, tagOf(hash), freeBucket);
    node->parent_ = this;
    node->held_ = true;
    return handOver ? kAdded | kTaken : kAdded;
}

int SetFolder::addNodeInFull(SetNode* node, bool handOver)
{
    if (!node || node->parent_)
        return 0;
    // An item comes into a root, which announces it; a folder into any folder outside its own subtree.
    SetFolder* top = this;
    if (node->isFolder()) {
        if (isWithin(static_cast<SetFolder&>(*node)))
            return 0;
        top = rootFolder();
    } else if (parent_) {
        return 0;
    }
    // Room first, so that the look-up for the id finds where the child goes too, and so that nothing fails
    // once the look-up has found no child under the id.
    try {
        roomForOneMore();
    } catch (const std::exception&) {
        return 0;
    }
    const size_t hash = node->foldedHash();
    size_t freeBucket = kNoPlace;
    if (bucketOf(node->foldedID(), hash, &freeBucket) != kNoPlace)
        return 0;
    // The folder's reference: the caller's own when it is handed over, which is the folder's from here.
    placeChild(handOver ? com::Ref<SetNode>::adopt(node) : com::Ref<SetNode>(node), hash, freeBucket);
    const int outcome = handOver ? kAdded | kTaken : kAdded;
    // Only a folder, or an item joining a tree whose items are indexed, changes the tree's index.
    if (node->isFolder() || top->treeIndexed_)
        indexJoining(*node, *top);
    if (top->heard())
        return announceAdded(*node, *top, outcome);
    return outcome;
}

__attribute__((noinline)) int SetFolder::announceAdded(SetNode& node, SetFolder& top, int outcome)
{
    try {
        top.raiseChanged(com::Ref<SetNode>(&node), u"INSERT");
        return outcome;
    } catch (const std::exception&) {
        return outcome & ~kAdded;
    }
}

void SetFolder::Remove(const std::u16string& s)
{
    com::Ref<SetFolder> self(this);
    const FoldedText folded(s);
    std::vector<com::Ref<SetNode>> named;
    for (SetNode* node : childrenNamed(folded.view(), folded.hash()))
        named.emplace_back(node);
    for (const com::Ref<SetNode>& node : named) {
        if (holds(*node))
            takeOut(*node);
    }
}

com::Ref<SetNode> SetFolder::get_Item(const com::Variant& vI) const
{
    const com::Variant& v = vI.deref();
    try {
        if (v.isString())
            return find(v.str());
        if (!v.isNumeric())
            return {};
        int32_t position = v.toI4();
        if (position < 1 || size_t(position) > children_.size() - emptyPlaces_)
            return {};
        if (emptyPlaces_ == 0)
            return children_[size_t(position - 1)];
        for (const com::Ref<SetNode>& child : children_) {
            if (child && --position == 0)
                return child;
        }
        return {};
    } catch (const std::exception&) {
        return {};
    }
}

com::Ref<com::Enumerator> SetFolder::get_NewEnum() const
{
    com::Array items;
    for (const com::Ref<SetNode>& child : children_) {
        if (child)
            items.emplace_back(child);
    }
    return com::make<com::Enumerator>(std::move(items));
}

void SetFolder::put_Name(const std::u16string& name)
{
    name_ = name;
    SetFolder* top = rootFolder();
    if (top->heard())
        top->raiseChanged(com::Ref<SetFolder>(this), u"UPDATE");
}

void SetFolder::put_Checked(bool checked)
{
    if (checked == checked_)
        return;
    com::Ref<SetFolder> self(this);
    checked_ = checked;
    for (const com::Ref<SetNode>& node : snapshot()) {
        if (holds(*node))
            node->put_Checked(checked);
    }
    root()->raiseCheck(self, checked);
}

void SetFolder::CheckObject(const std::u16string& s)
{
    markItems(s, true);
}

void SetFolder::UncheckObject(const std::u16string& s)
{
    markItems(s, false);
}

void SetFolder::markItems(const std::u16string& s, bool checked)
{
    com::Ref<SetFolder> self(this);
    // The tree's index names the items of that id; the one of them in this subtree is marked directly.
    com::Ref<SetFolder> top = root();
    top->ensureTreeIndex();
    std::vector<com::Ref<SetItem>> found;
    auto [first, last] = top->treeItems_.equal_range(s);
    for (auto it = first; it != last; ++it) {
        com::Ref<SetFolder> parent = it->second->get_Parent();
        if (parent && parent->isWithin(*this))
            found.emplace_back(it->second);
    }
    if (found.size() == 1) {
        found.front()->put_Checked(checked);
        return;
    }
    // Several items of one id are marked in the order of the tree.
    if (found.size() > 1)
        walkMarkingItems(s, checked);
}

void SetFolder::walkMarkingItems(const std::u16string& s, bool checked)
{
    com::Ref<SetFolder> self(this);
    for (const com::Ref<SetNode>& node : snapshot()) {
        if (!holds(*node))
            continue;
        if (com::Ref<SetFolder> folder = com::cast<SetFolder>(node))
            folder->walkMarkingItems(s, checked);
        else if (node->get_UniqueID() == s)
            node->put_Checked(checked);
    }
}

bool SetFolder::MoveTo(const com::Ref<SetFolder>& sf)
{
    if (!sf || !parent_ || sf.get() == parent_ || sf->isWithin(*this))
        return false;
    return sf->moveIn(*this);
}

void SetFolder::Purge()
{
    com::Ref<SetFolder> parent = get_Parent();
    if (!parent)
        return;
    com::Ref<SetFolder> self(this);
    com::Ref<SetFolder> top = root();
    for (const com::Ref<SetNode>& node : snapshot()) {
        if (!holds(*node))
            continue;
        if (com::Ref<SetFolder> folder = com::cast<SetFolder>(node))
            folder->Purge();
        else
            top->moveIn(*node);
    }
    // An item that the root cannot take (its id is there already) keeps its folder in the tree rather than
    // leaving the tree with it.
    if (children_.size() == emptyPlaces_ && parent_ == parent.get() && parent->holds(*this))
        parent->takeOut(*this);
}

com::Ref<SetFolder> SetFolder::Clone(const com::Ref<SetFolder>& osf) const
{
    if (!osf)
        raiseObjectRequired(u"SetFolder.Clone");
    com::Ref<SetFolder> copy = com::make<SetFolder>();
    copy->name_ = osf->name_;
    copy->setID(std::u16string(osf->idView()));
    for (const com::Ref<SetNode>& node : osf->snapshot()) {
        if (com::Ref<SetFolder> folder = com::cast<SetFolder>(node)) {
            copy->Add(Clone(folder));
            continue;
        }
        com::Ref<SetItem> item = com::cast<SetItem>(node);
        com::Variant tag = item->get_Tag();
        if (!tag.isObject())
            raiseObjectRequired(u"SetFolder.Clone");
        com::Ref<SetItem> twin = com::make<SetItem>();
        twin->put_UniqueID(item->get_UniqueID());
        twin->putref_Tag(tag.obj());
        copy->Add(std::move(twin));
    }
    return copy;
}

void SetFolder::Load(const std::u16string& file)
{
    if (!get_IsRoot())
        return;
    com::Ref<SetFolder> self(this);
    FolderProfile::load(*this, file);
}

void SetFolder::Save(const std::u16string& file)
{
    if (!get_IsRoot())
        return;
    std::u16string why;
    if (!FolderProfile::save(*this, file, &why))
        com::raise(FolderProfile::FileAccessError, u"Path/File access error: " + why, u"SetFolder.Save");
}

// ---- late binding -------------------------------------------------------------------------------------

const com::MemberTable* SetFolder::members() const
{
    // Add takes any value: what is neither a folder nor an item is refused, not a type mismatch.
    auto add = [](SetFolder& self, com::Args& args) -> com::Variant {
        if (args.size() != 1)
            com::raise(com::err::WrongArgCount, u"Wrong number of arguments or invalid property assignment");
        const com::Variant& obj = args[0].deref();
        return com::Variant(obj.isObject() && self.Add(obj.obj()));
    };
    static const com::MemberTable table = com::MemberTableBuilder<SetFolder>(&tlb::kSetFolder)
                                              .method("Clone", &SetFolder::Clone)
                                              .get("Checked", [](SetFolder& f, com::Args&) { return com::Variant(f.get_Checked()); })
                                              .put("Checked", &SetFolder::put_Checked)
                                              .method("Load", &SetFolder::Load)
                                              .method("Save", &SetFolder::Save)
                                              .get("Parent", [](SetFolder& f, com::Args&) { return com::Variant(f.get_Parent()); })
                                              .get("UniqueID", &SetFolder::get_UniqueID)
                                              .method("Add", add)
                                              .method("Remove", &SetFolder::Remove)
                                              .get("Item", &SetFolder::get_Item)
                                              .get("NewEnum", &SetFolder::get_NewEnum)
                                              .get("Name", &SetFolder::get_Name)
                                              .put("Name", &SetFolder::put_Name)
                                              .get("IsRoot", &SetFolder::get_IsRoot)
                                              .method("Purge", &SetFolder::Purge)
                                              .method("MoveTo", &SetFolder::MoveTo)
                                              .method("CheckObject", &SetFolder::CheckObject)
                                              .method("UncheckObject", &SetFolder::UncheckObject)
                                              .build();
    return &table;
}

} // namespace VocarySrv
