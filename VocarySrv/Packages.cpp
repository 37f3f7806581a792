/*
 * Keeps the packages of one project in a keyed member store and exposes them to late-bound
 * callers. Members arrive in two ways: Insert and Delete change only the store and raise Changed
 * themselves, while Add, Remove and RemoveAll go through the store's linked operations, which are
 * handed this collection. TransformNode writes each package as a "package" element under a given
 * node, and TransformFromNode reads such elements back through Add. The link to the project is
 * weak, and several methods hold a reference to the collection while Changed handlers run.
 */
#include "VocarySrv/Packages.h"

#include "KelbVocary/Errors.h"
#include "KelbVocary/DomElement.h"
#include "KelbVocary/KelbVocaryHelper.h"
#include "KelbVocary/ThreadState.h"
#include "VocarySrv/Project.h"
#include "platform/xml/Document.h"

#include <exception>

namespace VocarySrv {

namespace {

// The same name is used to create elements when writing and to select children when reading, so a
// written document reads back.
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
    // Both setters store the same weak link; setProject takes a raw pointer so that Project can
    // pass its own this while it builds its packages.
    project_ = com::WeakRef<Project>(project);
}

void Packages::setProject(Project* project)
{
    project_ = com::WeakRef<Project>(project);
}

com::Ref<Package> Packages::get_Item(const com::Variant& vI) const
{
    return members_.item(vI);
}

com::Ref<com::Enumerator> Packages::get_NewEnum() const
{
    return com::make<com::Enumerator>(members_.items());
}

// ---- the plain forms ----------------------------------------------------------------------------------

void Packages::Insert(const com::Ref<Package>& pak)
{
    // A null package raises the object-not-set error before the store is touched.
    if (!pak)
        KelbVocary::raiseObjectNotSet(u"Packages.Insert");
    // Holding a reference keeps the collection alive through the Changed handlers, even if one of
    // them drops every other reference to it.
    com::Ref<Packages> self(this);
    // add gives false when the GUID is already present; the raise then leaves the store unchanged
    // and nothing is announced.
    if (!members_.add(pak))
        com::raise(kKeyInUse, u"This key is already associated with an element of this collection",
                   u"Packages.Insert");
    // The announcement follows the change, so handlers already see the new member.
    Changed.raise(pak, u"INSERT");
}

void Packages::Delete(const com::Ref<Package>& pak)
{
    if (!pak)
        KelbVocary::raiseObjectNotSet(u"Packages.Delete");
    com::Ref<Packages> self(this);
    // Only the GUID of pak counts: any package carrying that GUID removes the stored member, and a
    // GUID not present raises without an announcement.
    if (!members_.take(pak->get_GUID()))
        com::raise(com::err::InvalidArgument, u"Invalid procedure call or argument", u"Packages.Delete");
    Changed.raise(pak, u"DELETE");
}

// ---- membership with the link -------------------------------------------------------------------------

bool Packages::Add(const com::Ref<Package>& pak)
{
    // The store is handed the collection itself so that it can set the package's back link through
    // link and linkOf.
    return members_.addLinked(*this, pak);
}

bool Packages::Remove(const com::Variant& vI)
{
    return members_.removeLinked(*this, vI);
}

void Packages::RemoveAll()
{
    members_.clearLinked(*this);
}

void Packages::RaiseChanged(const com::Ref<Package>& pak, const std::u16string& method)
{
    // A reference is held while handlers run, as in Insert.
    com::Ref<Packages> self(this);
    Changed.raise(pak, method);
}

// ---- the PackagesDocument -----------------------------------------------------------------------------

void Packages::TransformNode(xml::Element n) const
{
    // New elements are made by n's own document so that appendChild can take them.
    xml::Document document = n.get_ownerDocument();
    // The loop runs over a copy, so handlers reached from writeInto cannot upset the iteration.
    for (const com::Ref<Package>& pak : snapshot()) {
        xml::Element element = document.createElement(kPackageElement);
        // The namespace is applied before the package writes its content into the element.
        KelbVocary::GetVocaryHelper()->ApplyVocaryNameSpace(element);
        pak->writeInto(element);
        n.appendChild(element);
    }
}

void Packages::TransformFromNode(const xml::Element& n)
{
    // A reference is held because each Add may announce to handlers.
    com::Ref<Packages> self(this);
    try {
        for (const xml::Element& element : n.selectNodes(kPackageElement)) {
            com::Ref<Package> pak = com::make<Package>();
            pak->readFrom(element);
            // Add's result is ignored: a package whose GUID is already present is left out, and
            // reading goes on with the next element.
            Add(pak);
        }
    } catch (const std::exception&) {
        // A package that cannot be read ends the reading; those read before it stay.
    }
}

// ---- late binding -------------------------------------------------------------------------------------

const com::MemberTable* Packages::members() const
{
    // The table is built once, on first use; Count has only a getter, and the two Transform
    // entries are wrapped because they take an element argument.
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
                        // Both Transform entries take their element from argument 0, run inside
                        // KelbVocary::domCall and return an empty Variant.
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
