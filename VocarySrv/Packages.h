// The packages of one project: a keyed collection by package GUID, compared without letter case, in the
// order of insertion. It relays the changes of its packages and writes them as the "package" elements of a
// PackagesDocument.
#pragma once

#include "VocarySrv/KeyedMembers.h"
#include "VocarySrv/Package.h"
#include "VocarySrv/ServiceObject.h"
#include "interfaces/VocarySrv.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Event.h"
#include "platform/xml/Element.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace VocarySrv {

class Project;

class Packages : public ServiceObject {
public:
    Packages();
    ~Packages() override;

    // The project the collection belongs to; a back link that does not keep the project alive.
    com::Ref<Project> get_Project() const;
    void putref_Project(const com::Ref<Project>& project);
    void setProject(Project* project);

    // The plain forms: add under, or remove by, the package's GUID and announce, whatever the package's
    // validity; the package's link to its collection is not touched. A GUID already present (457) or
    // missing (5), and a null package (91), raise.
    void Insert(const com::Ref<Package>& pak);
    void Delete(const com::Ref<Package>& pak);
    // Adds the package under its GUID, links it to this collection and lets it announce "INSERT". False,
    // with nothing changed, when the GUID is present already.
    bool Add(const com::Ref<Package>& pak);
    // Removes the package that vI names (a package names the member under its GUID; a position from 1 or a
    // GUID), lets it announce "DELETE" and unlinks it. False when there is none.
    bool Remove(const com::Variant& vI);
    // A number is a position from 1, a text a GUID in any letter case; null when there is none.
    com::Ref<Package> get_Item(const com::Variant& vI) const;
    int32_t get_Count() const { return members_.count(); }
    com::Ref<com::Enumerator> get_NewEnum() const;
    // Adds a Package for every "package" child of n (languages and "Path"), whatever class the element
    // names: a file never chooses which code runs. The first element that cannot be read ends it silently.
    void TransformFromNode(const xml::Element& n);
    // Appends one "package" element per package, in order.
    void TransformNode(xml::Element n) const;

    // Inside the library.
    // Removes every package, each announcing "DELETE" while it is valid.
    void RemoveAll();
    void RaiseChanged(const com::Ref<Package>& pak, const std::u16string& method);
    // The packages in order, as a copy that stays valid while handlers change the collection.
    std::vector<com::Ref<Package>> snapshot() const { return members_.snapshot(); }
    com::Ref<Package> find(std::u16string_view guid) const { return members_.find(guid); }
    // The back link of a member, for the owning operations.
    static com::Ref<Packages> linkOf(const Package& pak) { return pak.get_Packages(); }
    static void link(Package& pak, const com::Ref<Packages>& collection) { pak.putref_Packages(collection); }

    com::Event<com::Ref<Package>, std::u16string> Changed{this, tlb::PackagesEvent::Changed};

    const com::MemberTable* members() const override;

private:
    KeyedMembers<Package> members_;
    com::WeakRef<Project> project_;
};

} // namespace VocarySrv
