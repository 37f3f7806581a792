// A folder of a folder tree: it holds folders and items under their ids (compared without letter case, in
// the order they came in), and the folder at the top of the tree, the root, announces every change, check
// and uncheck of the whole tree, so that one listener per tree sees everything. Items enter a tree at its
// root and reach other folders by being moved; a folder is never placed inside its own subtree.
#pragma once

#include "VocarySrv/SetItem.h"
#include "VocarySrv/SetNode.h"
#include "interfaces/VocarySrv.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Event.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace VocarySrv {

class SetItem;

class SetFolder : public SetNode {
public:
    SetFolder();
    ~SetFolder() override;

    // A new tree that copies osf: its name and id, and for each child in order a new item with the same id
    // and tag object, or the clone of a sub-folder. Check marks are not copied. An item whose tag holds no
    // object raises 424 (object required).
    com::Ref<SetFolder> Clone(const com::Ref<SetFolder>& osf) const;
    // Marks the folder and then every child the same way, so the children's announcements come before the
    // folder's own. Setting the mark it has already does nothing.
    void put_Checked(bool checked) override;
    // Reads a folder profile into this root: its name, its folders and the placement of the items that the
    // root holds already. Nothing happens on a folder that is not a root, or when the file is missing, does
    // not parse or nests its folders deeper than the profile allows.
    void Load(const std::u16string& file);
    // Writes the tree below this root to a folder profile. Nothing happens on a folder that is not a root;
    // a file that cannot be written raises 75 (path/file access error).
    void Save(const std::u16string& file);
    std::u16string get_UniqueID() const override { return std::u16string(idView()); }
    // Takes in a folder that has no parent and does not hold this folder, or an item that is outside any
    // tree while this folder is a root, under an id that no child has yet. False, and no announcement,
    // otherwise.
    bool Add(const com::Ref<com::Object>& obj) { return (addObject(obj.get(), false) & kAdded) != 0; }
    // The same for a reference of any class of object, which is not made into a reference to an object
    // first (a reference more, and one less, for each of the thousands of items a tree is filled with). A
    // reference to an item or a folder is known for a node without a look at the object's type.
    template <class T>
        requires std::is_base_of_v<com::Object, T>
    bool Add(const com::Ref<T>& obj)
    {
        if constexpr (std::is_base_of_v<SetNode, T>)
            return (addNode(obj.get(), false) & kAdded) != 0;
        else
            return (addObject(obj.get(), false) & kAdded) != 0;
    }
    // The same for a reference handed over (Add(std::move(item))): the folder keeps it once it holds the
    // object, and the caller's reference is left empty; while the folder does not hold it, the caller keeps
    // it. A tree filled with thousands of new items then changes no count of references.
    template <class T>
        requires std::is_base_of_v<com::Object, T>
    bool Add(com::Ref<T>&& obj)
    {
        int outcome;
        try {
            if constexpr (std::is_base_of_v<SetNode, T>)
                outcome = addNode(obj.get(), true);
            else
                outcome = addObject(obj.get(), true);
        } catch (...) {
            // What passes on through an add comes from a listener of its announcement: the folder holds the
            // object by then.
            obj.detach();
            throw;
        }
        if (outcome & kTaken)
            obj.detach();
        return (outcome & kAdded) != 0;
    }
    // Takes out every direct child whose id is s, ignoring letter case.
    void Remove(const std::u16string& s);
    // A number is a position from 1, a text a child's id in any letter case; null when there is no such
    // child.
    com::Ref<SetNode> get_Item(const com::Variant& vI) const;
    com::Ref<com::Enumerator> get_NewEnum() const;
    std::u16string get_Name() const { return name_; }
    void put_Name(const std::u16string& name);
    bool get_IsRoot() const { return !parent_; }
    // Moves every item of the subtree to the root and takes the folders out of the tree. Nothing happens on
    // a root.
    void Purge();
    // Moves the folder into sf, which may belong to another tree. False, and nothing changes, when sf is the
    // folder's parent, this folder or inside its subtree, when this folder is a root, or when sf holds a
    // child under the folder's id.
    bool MoveTo(const com::Ref<SetFolder>& sf);
    // Checks (unchecks) every item of the subtree whose id is s, letter case counting.
    void CheckObject(const std::u16string& s);
    void UncheckObject(const std::u16string& s);

    // Inside the library.
    com::Ref<SetFolder> root() const override;
    // The same without a reference: the top of the tree, this folder when it is a root. Inline, as every
    // add and move asks it.
    SetFolder* rootFolder() const
    {
        // Moves refuse to place a folder inside its own subtree, so the walk ends.
        const SetFolder* top = this;
        while (top->parent_)
            top = top->parent_;
        return const_cast<SetFolder*>(top);
    }
    // The children in order, as a copy that stays valid while handlers change the folder.
    std::vector<com::Ref<SetNode>> snapshot() const;
    // True while node is a child of this folder. Walks over a snapshot skip the children that handlers took
    // away meanwhile.
    bool holds(const SetNode& node) const;
    // The child held under key, ignoring letter case; null when there is none.
    com::Ref<SetNode> find(std::u16string_view key) const;
    // The same without a reference: valid while this folder holds the child.
    SetNode* findNode(std::u16string_view key) const;
    // The same for a key folded already (fold), with its hash (hashOf).
    SetNode* findFolded(std::u16string_view folded, size_t hash) const;
    // Moves node (a child of some folder) into this folder: false, and nothing changes, when this folder
    // holds a child under the node's id already, or when the node's folder is announcing it leaving.
    bool moveIn(SetNode& node);
    // Hints that a child will soon be looked up under a folded key of this hash: asks for the index's bucket
    // for it. Changes nothing, so that a call of it could be dropped as doing nothing: it is always inline.
    __attribute__((always_inline)) void prefetchBucket(size_t hash) const
    {
        if (bucketCount_ == 0)
            return;
        const size_t b = hash & (bucketCount_ - 1);
        __builtin_prefetch(ctrl_ + b);
        __builtin_prefetch(&buckets_[b]);
    }
    // Makes room for as many more children, which are about to come.
    void reserve(size_t children);
    // True when this folder is folder or lies inside its subtree.
    bool isWithin(const SetFolder& folder) const;
    // Inside the library, for a profile read into this root while no one hears the tree: moves the item held
    // here under the folded key (with its hash) into target, a folder of this tree. False, and nothing
    // changes, when this root holds no item under the key or target holds a child under the item's id. The
    // item leaves an empty place here and a stale entry in the index, which look-ups pass over, until
    // closeUpPlaces clears them all at once.
    bool placeUnheard(std::u16string_view folded, size_t hash, SetFolder& target);
    // The same for a key of a GUID text's length in plain ASCII, given as its bytes as written (either letter
    // case), with the hash of its folded form.
    bool placeUnheardGuid(const char* key, size_t hash, SetFolder& target);
    // A key of a GUID text's length in plain ASCII as a profile gives it: its bytes folded (a to z made upper
    // case), and their hash.
    struct GuidKey {
        char folded[kGuidLength];
        size_t hash;
    };
    // placeUnheardGuid for each of count keys from keys on, in order, into target. The keys from there up to
    // end (past the profile's last key) are the ones looked up next: the memory that their look-ups will
    // read is asked for some keys ahead, so that the waits for it overlap rather than add up.
    void placeUnheardGuids(const GuidKey* keys, size_t count, const GuidKey* end, SetFolder& target);
    void closeUpPlaces() noexcept;
    // Whether an announcement of this root reaches anyone.
    __attribute__((always_inline)) bool heard() const
    {
        const com::EventHub* hub = eventHubIfAny();
        return !Changed.empty() || !Checked.empty() || !Unchecked.empty() || (hub && !hub->empty());
    }

    com::Event<com::Ref<com::Object>, std::u16string> Changed{this, tlb::SetFolderEvent::Changed};
    com::Event<com::Ref<com::Object>> Checked{this, tlb::SetFolderEvent::Checked};
    com::Event<com::Ref<com::Object>> Unchecked{this, tlb::SetFolderEvent::Unchecked};

    const com::MemberTable* members() const override;

    // Inside the library: an item of this folder is about to take another id (it stays here under the one it
    // came in with); an item of this root's tree is about to take another id, and has taken it.
    void keepKey(SetNode& node);
    void itemRenaming(SetItem& item);
    void itemRenamed(SetItem& item) noexcept;

    // Inside the library, for the root's announcements.
    void raiseChanged(const com::Ref<com::Object>& obj, const std::u16string& method);
    void raiseCheck(const com::Ref<com::Object>& obj, bool checked);

private:
    // Add, for an object that the caller holds: kAdded when the folder has taken the object in. With
    // handOver, the folder takes the caller's reference rather than one of its own, and answers kTaken too
    // once it holds the object (which it may, and still answer that the add failed, when a handler of the
    // announcement fails).
    static constexpr int kAdded = 1;
    static constexpr int kTaken = 2;
    int addObject(com::Object* obj, bool handOver);
    // The same for the node that the object is (null for none): an item that comes into a root that no one
    // hears, as a tree is filled, at once; anything else through addNodeInFull.
    int addNode(SetNode* node, bool handOver);
    int addNodeInFull(SetNode* node, bool handOver);
    // Announces node, just taken in, on top, the root of this folder's tree, which someone hears: the outcome
    // of the add, without kAdded when a handler fails.
    int announceAdded(SetNode& node, SetFolder& top, int outcome);

    // One bucket of the index of the children: the low half of the hash of the folded id the child came in
    // under (most probes that match a bucket's control byte by chance stop at it without reading the child),
    // and its place among the children, which holds the child (or nothing, for a stale entry).
    struct Bucket {
        uint32_t hash;
        uint32_t place;
    };
    SetNode* childAt(size_t b) const { return children_[buckets_[b].place].get(); }
    // Beside the buckets, one control byte each: kFreeBucket, or the top seven bits of the hash of the child's
    // folded id. A probe reads the control bytes sixteen at a time and a bucket only where its byte matches,
    // so that a look-up that finds nothing (every add of a new id) reads the small array of bytes alone. The
    // first kGroup - 1 bytes are repeated after the last, so that a group read near the end of the table
    // wraps round without a test.
    static constexpr uint8_t kFreeBucket = 0x80;
    static constexpr size_t kGroup = 16;
    static uint8_t tagOf(size_t hash) { return uint8_t(uint64_t(hash) >> 57); }
    void setControl(size_t b, uint8_t control)
    {
        ctrl_[b] = control;
        ctrl_[((b - (kGroup - 1)) & (bucketCount_ - 1)) + (kGroup - 1)] = control;
    }
    // A table of size buckets (a power of two, at least kGroup), all free, in one block with its control bytes.
    static Bucket* newTable(size_t size, uint8_t*& ctrl);
    static void deleteTable(Bucket* table, size_t size) noexcept;
    static size_t tableBytes(size_t size) { return size * sizeof(Bucket) + size + kGroup; }
    // Whether an index of size buckets has room for entries: at most three quarters full. Probes read sixteen
    // control bytes at once, so a fuller table costs a look-up little, and the smaller table is read less
    // often from far memory.
    static constexpr bool tableHolds(size_t size, size_t entries) { return 4 * entries <= 3 * size; }
    // The buckets a table needs for children children and one more.
    static size_t tableSizeFor(size_t children);
    void freeTable() noexcept;

    // No bucket, no place.
    static constexpr size_t kNoPlace = size_t(-1);
    // The bucket of the child held under the folded key (with its hash); kNoPlace when there is none, and
    // then, when freeBucket is given, the bucket where indexChild would place the key.
    size_t bucketOf(std::u16string_view folded, size_t hash, size_t* freeBucket = nullptr) const;
    // The same, with same(key) telling whether a child held under its folded key is the one sought.
    template <class Same>
    size_t bucketFor(size_t hash, Same same, size_t* freeBucket = nullptr) const;
    // RoomMade: target has made room for the item already.
    template <bool kRoomMade = false, class Same>
    bool placeUnheardAs(size_t hash, Same same, SetFolder& target);
    // placeUnheardAs for the item in bucket b, which is held here under a key it has kept (it has taken
    // another id since it came in), and which target has made room for.
    bool placeKeptUnheard(size_t b, SetFolder& target);
    // Moves the item in bucket b into target, which has made room for it: under the hash of its id, at
    // freeBucket in target's index.
    void moveUnheard(size_t b, size_t hash, size_t freeBucket, SetFolder& target);
    // The bucket of node, a child of this folder.
    size_t bucketOfChild(const SetNode& node) const;
    // Puts node in under the folded id, which no child has (checked by the caller, who may pass on the free
    // bucket its look-up found); top is the root of this folder's tree; node is moved from as the folder takes
    // it in, and not before. A node that stays in its tree is in the tree's index already. Unheard: the
    // caller knows that top announces to no one (nothing has run since it asked).
    void putIn(com::Ref<SetNode>&& node, std::u16string_view folded, size_t hash, SetFolder& top, bool staysInTree = false,
               bool unheard = false, size_t freeBucket = kNoPlace);
    // What putIn and an add share: node goes in at the end of the children and into the index under the hash,
    // with the room made for it; it links to this folder and counts as held.
    void placeChild(com::Ref<SetNode>&& node, size_t hash, size_t freeBucket);
    // Takes a child out, announces it and unlinks it; gives back the folder's reference to it. The caller
    // may name the root of this folder's tree as unheardTop when it knows that it announces to no one.
    com::Ref<SetNode> takeOut(SetNode& node, bool staysInTree = false, SetFolder* unheardTop = nullptr);
    // Every child whose id as it stands is the folded key.
    std::vector<SetNode*> childrenNamed(std::u16string_view folded, size_t hash) const;
    void markItems(const std::u16string& s, bool checked);
    void walkMarkingItems(const std::u16string& s, bool checked);
    // The index of the children by folded id: open addressing with linear probing over a power-of-two
    // table, grown to keep it at most three quarters full. An entry goes with its control byte to the first
    // free bucket of its run, or to freeBucket: where bucketOf found that the key goes, when nothing has
    // changed the index since. The caller has made room for it (roomForOneMore).
    void placeEntry(Bucket entry, uint8_t control, size_t freeBucket = kNoPlace);
    // The same in a table given by its parts (mask: its size less one).
    static void placeEntryIn(Bucket* buckets, uint8_t* ctrl, size_t mask, Bucket entry, uint8_t control,
                             size_t freeBucket = kNoPlace);
    void indexChild(size_t hash, uint32_t place, size_t freeBucket = kNoPlace);
    // Whether the children and the index take one child more without growing.
    __attribute__((always_inline)) bool hasRoomForOneMore() const
    {
        return children_.size() != children_.capacity() &&
               tableHolds(bucketCount_, children_.size() + 1 - emptyPlaces_ + staleEntries_);
    }
    // Makes room among the children and in the index for one child more, as putIn will place it: what can
    // fail for want of memory happens before anything changes. Inline, as every add and move asks it, and
    // there is room nearly always.
    __attribute__((always_inline)) void roomForOneMore()
    {
        if (!hasRoomForOneMore()) [[unlikely]]
            makeRoomForOneMore();
    }
    void makeRoomForOneMore();
    void unindexBucket(size_t bucket);
    void resizeIndex(size_t children);
    // Keeps the tree index of top, this folder's root, as node joins or leaves this folder.
    void indexJoining(SetNode& node, SetFolder& top) noexcept;
    void indexLeaving(SetNode& node, SetFolder& top);
    // Builds the tree index of this root on its first use.
    void ensureTreeIndex();
    void dropTreeIndex() noexcept;
    // Every item of the subtree below this folder.
    std::vector<SetItem*> itemsBelow() const;
    // Drops the places of the children taken out, renumbering the rest.
    void compact();
    // Drops the stale entries of the index one by one, leaving the places as they are.
    void dropStaleEntries() noexcept;

    std::u16string name_;
    // The children in order, with an index by folded id, so that finding, adding and taking out a child take
    // the same time however many children the folder has. A child taken out leaves an empty place, and the
    // places are closed up once they are as many as the children.
    std::vector<com::Ref<SetNode>> children_;
    size_t emptyPlaces_ = 0;
    // How many children have changed their id since they came in (they keep the id they came in with).
    size_t renamedChildren_ = 0;
    // The index: bucketCount_ buckets (a power of two, or none), with their control bytes in the same block.
    Bucket* buckets_ = nullptr;
    uint8_t* ctrl_ = nullptr;
    size_t bucketCount_ = 0;
    // Entries of the index whose child has moved out by placeUnheard: they still take their buckets, and a
    // look-up passes over them, as their place holds nothing.
    size_t staleEntries_ = 0;
    // While this folder is a root whose items have been looked up by id (CheckObject, UncheckObject):
    // every item of its tree under its id as it is now (letter case counting), so that checking an item by
    // id looks it up rather than walking the tree. Made on the first such lookup and kept from then on;
    // empty on other folders. The keys are views of the items' own ids, which leave the index before they
    // change.
    std::unordered_multimap<std::u16string_view, SetItem*> treeItems_;
    bool treeIndexed_ = false;
};

// The folder or item that obj is, or null. Items and folders, which a tree is filled with by the thousand, are
// told by their type at once; anything else (a class made from them, an object of another kind) is asked.
inline SetNode* setNodeOf(com::Object* obj)
{
    if (!obj)
        return nullptr;
    const std::type_info& type = typeid(*obj);
    if (type == typeid(SetItem))
        return static_cast<SetItem*>(obj);
    if (type == typeid(SetFolder))
        return static_cast<SetFolder*>(obj);
    return dynamic_cast<SetNode*>(obj);
}

} // namespace VocarySrv
