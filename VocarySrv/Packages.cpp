#include "VocarySrv/Packages.h"

#include "KelbVocary/Errors.h"
#include "KelbVocary/DomElement.h"
#include "KelbVocary/KelbVocaryHelper.h"
#include "KelbVocary/ThreadState.h"
#include "VocarySrv/Project.h"
#include "common/KelbID/KelbID.h"
#include "platform/xml/Document.h"

#include <exception>

namespace VocarySrv {

namespace {

constexpr std::u16string_view kPackageElement = u"package";

// Automation's collection errors, as late-bound callers of the plain forms expect them.
constexpr int32_t kKeyInUse = 457;

} // namespace

Packages::Packages() = default;

Packages::~Packages() = default;

com::Ref<Project> Packages::get_Project() const
{
    return project_.lock();
}

void Packages::putref_Project(const com::Ref<Project>& project)
{
    project_ = com::WeakRef<Project>(project);
}

void Packages::setProject(Project* project)
{
    project_ = com::WeakRef<Project>(project);
}

std::vector<com::Ref<Package>> Packages::snapshot() const
{
    std::vector<com::Ref<Package>> packages;
    packages.reserve(members_.size());
    for (const Member& m : members_)
        packages.push_back(m.package);
    return packages;
}

com::Ref<Package> Packages::find(std::u16string_view guid) const
{
    for (const Member& m : members_) {
        if (KelbID::SameGUIDText(m.key, guid))
            return m.package;
    }
    return {};
}

bool Packages::add(const com::Ref<Package>& pak)
{
    std::u16string key = pak->get_GUID();
    if (find(key))
        return false;
    members_.push_back({std::move(key), pak});
    return true;
}

bool Packages::take(const com::Ref<Package>& pak)
{
    for (auto it = members_.begin(); it != members_.end(); ++it) {
        if (it->package == pak) {
            members_.erase(it);
            return true;
        }
    }
    return false;
}

com::Ref<Package> Packages::get_Item(const com::Variant& vI) const
{
    try {
        const com::Variant& v = vI.deref();
        if (v.isString())
            return find(v.str());
        if (!v.isNumeric())
            return {};
        int32_t position = v.toI4();
        if (position < 1 || position > get_Count())
            return {};
        return members_[size_t(position - 1)].package;
    } catch (const std::exception&) {
        return {};
    }
}

com::Ref<com::Enumerator> Packages::get_NewEnum() const
{
    com::Array items;
    for (const Member& m : members_)
        items.emplace_back(m.package);
    return com::make<com::Enumerator>(std::move(items));
}

// ---- the plain forms ----------------------------------------------------------------------------------

void Packages::Insert(const com::Ref<Package>& pak)
{
    if (!pak)
        KelbVocary::raiseObjectNotSet(u"Packages.Insert");
    com::Ref<Packages> self(this);
    if (!add(pak))
        com::raise(kKeyInUse, u"This key is already associated with an element of this collection",
                   u"Packages.Insert");
    Changed.raise(pak, u"INSERT");
}

void Packages::Delete(const com::Ref<Package>& pak)
{
    if (!pak)
        KelbVocary::raiseObjectNotSet(u"Packages.Delete");
    com::Ref<Packages> self(this);
    com::Ref<Package> member = find(pak->get_GUID());
    if (!member)
        com::raise(com::err::InvalidArgument, u"Invalid procedure call or argument", u"Packages.Delete");
    take(member);
    Changed.raise(pak, u"DELETE");
}

// ---- membership with the link -------------------------------------------------------------------------

bool Packages::Add(const com::Ref<Package>& pak)
{
    com::Ref<Packages> self(this);
    try {
        if (!pak || !add(pak))
            return false;
        pak->putref_Packages(self);
        pak->RaiseChanged(u"INSERT");
    } catch (const std::exception&) {
        // The package is added; a failing listener does not undo that.
    }
    return true;
}

bool Packages::Remove(const com::Variant& vI)
{
    com::Ref<Packages> self(this);
    com::Ref<Package> pak;
    try {
        const com::Variant& v = vI.deref();
        pak = v.isObject() ? v.toObjectOf<Package>() : get_Item(v);
        // Only the very package is taken out, never another one under the same GUID.
        if (!pak || !take(pak))
            return false;
    } catch (const std::exception&) {
        return false;
    }
    try {
        pak->RaiseChanged(u"DELETE");
    } catch (const std::exception&) {
        // The package is removed; a failing listener does not undo that.
    }
    if (pak->get_Packages() == self)
        pak->putref_Packages({});
    return true;
}

void Packages::RemoveAll()
{
    for (const com::Ref<Package>& pak : snapshot())
        Remove(com::Variant(pak));
}

void Packages::RaiseChanged(const com::Ref<Package>& pak, const std::u16string& method)
{
    com::Ref<Packages> self(this);
    Changed.raise(pak, method);
}

// ---- the PackagesDocument -----------------------------------------------------------------------------

void Packages::TransformNode(xml::Element n) const
{
    xml::Document document = n.get_ownerDocument();
    for (const com::Ref<Package>& pak : snapshot()) {
        xml::Element element = document.createElement(kPackageElement);
        KelbVocary::GetVocaryHelper()->ApplyVocaryNameSpace(element);
        pak->writeInto(element);
        n.appendChild(element);
    }
}

void Packages::TransformFromNode(const xml::Element& n)
{
    com::Ref<Packages> self(this);
    try {
        for (const xml::Element& element : n.selectNodes(kPackageElement)) {
            com::Ref<Package> pak = com::make<Package>();
            pak->readFrom(element);
            Add(pak);
        }
    } catch (const std::exception&) {
        // A package that cannot be read ends the reading; those read before it stay.
    }
}

// ---- late binding -------------------------------------------------------------------------------------

const com::MemberTable* Packages::members() const
{
    static const com::MemberTable table =
        com::MemberTableBuilder<Packages>(&tlb::kPackages)
            .get("Project", &Packages::get_Project)
            .putref("Project", &Packages::putref_Project)
            .method("Insert", &Packages::Insert)
            .method("Delete", &Packages::Delete)
            .method("Add", &Packages::Add)
            .method("Remove", &Packages::Remove)
            .get("Item", &Packages::get_Item)
            .get("Count", &Packages::get_Count)
            .get("NewEnum", &Packages::get_NewEnum)
            .method("TransformFromNode",
                    [](Packages& self, com::Args& a) {
                        return KelbVocary::domCall([&] {
                            self.TransformFromNode(KelbVocary::elementArgument(a, 0));
                            return com::Variant();
                        });
                    })
            .method("TransformNode",
                    [](Packages& self, com::Args& a) {
                        return KelbVocary::domCall([&] {
                            self.TransformNode(KelbVocary::elementArgument(a, 0));
                            return com::Variant();
                        });
                    })
            .build();
    return &table;
}

} // namespace VocarySrv
