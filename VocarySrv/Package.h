// A package says how a project is published: which languages, and the path template under which one
// dictionary file per language is written. It is one row of table package, its languages and template
// stored in the row's xml column as a PackageDocument. A package announces changes only while it is valid
// (its row is known to exist), through its own Changed and then its collection's.
#pragma once

#include "KelbVocary/VocaryOwner.h"
#include "VocarySrv/ServiceObject.h"
#include "VocarySrv/StepReport.h"
#include "interfaces/VocarySrv.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Event.h"
#include "platform/xml/Element.h"

#include <cstdint>
#include <string>

namespace VocarySrv {

class Packages;

class Package : public ServiceObject {
public:
    // A new package: a fresh GUID, an own language set, no collection, not valid.
    Package();
    ~Package() override;

    std::u16string get_UniqueID() const { return uniqueID_; }
    // The collection that holds the package, through which it finds its project.
    com::Ref<Packages> get_Packages() const;
    // Stores the link only; it does not add the package to the collection.
    void putref_Packages(const com::Ref<Packages>& packages);
    com::Ref<KelbVocary::VocaryOwner> get_VocaryOwner() const { return owner_; }
    std::u16string get_GUID() const { return guid_; }
    // Stored as given, without a check and without an event.
    void put_GUID(const std::u16string& guid) { guid_ = guid; }
    // The dictionary path template, holding "[LangID]" or "[HexLangID]".
    std::u16string get_File() const { return file_; }
    void put_File(const std::u16string& file);
    std::u16string get_Name() const { return name_; }
    void put_Name(const std::u16string& name);
    std::u16string get_Description() const { return description_; }
    // Announces nothing.
    void put_Description(const std::u16string& description) { description_ = description; }
    bool get_Valid() const { return valid_; }

    // Reads the row, makes the package valid and adds it to its collection; false without a row. A Null
    // name, a stored document that cannot be read or one without "Path" raises. Raises 91 without a
    // collection.
    bool Query();
    // Writes a new row and adds the package to its collection. False when the name is empty, when a row
    // of this GUID exists already (nothing is written) or when the row cannot be written. Raises 91
    // without a collection or without a project.
    bool Insert();
    // Rewrites name, description and document of the row; false on any failure, a missing row included.
    bool Update();
    // Deletes the row; on success the package leaves its collection and stops being valid. False, with
    // nothing changed, unless exactly one row went. Raises 91 without a collection.
    bool Delete();

    // Writes the dictionary file of every language of the package, in the order of its language set; false
    // at the first language that fails, or when the template holds no placeholder. Each step is reported
    // first, and the report may stop the work there (see writeDictionaries); false then too.
    bool Publish() { return Publish(StepReport()); }
    bool Publish(const StepReport& report);
    // Why the last Publish failed (the language, its file and the system's reason, or the template without
    // placeholder); empty after a success.
    const std::u16string& publishFailure() const { return publishFailure_; }
    // Writes the dictionary file of one language; false when it could not be written. Never raises.
    bool Generate(const std::u16string& FileName, int32_t LangID);

    // Inside the library.
    // While valid: Changed(method), then the collection's Changed(this, method).
    void RaiseChanged(const std::u16string& method);
    // Fills a PackageDocument root (or a "package" element of a PackagesDocument) that already declares
    // the namespace: the language fragment, then the attribute "Path".
    void writeInto(const xml::Element& root) const;
    // Reads the languages, then the template; a missing "Path" raises 91.
    void readFrom(const xml::Element& root);
    // The PackageDocument text of the package.
    std::u16string packageDocument() const;

    com::Event<std::u16string> Changed{this, tlb::PackageEvent::Changed};

    const com::MemberTable* members() const override;

private:
    std::u16string uniqueID_;
    std::u16string guid_;
    std::u16string name_;
    std::u16string description_;
    std::u16string file_;
    com::Ref<KelbVocary::VocaryOwner> owner_;
    com::WeakRef<Packages> packages_;
    bool valid_ = false;
    std::u16string publishFailure_;
};

} // namespace VocarySrv
