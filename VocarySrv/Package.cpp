/*
 * Implements a package: one row of the package table, read and written through the thread's
 * ProjectDatabase, with its languages and path template carried as a PackageDocument that
 * writeInto builds and readFrom reads back. Query and Insert make the package valid and add it to
 * the collection it links to weakly; Delete removes it from that collection and clears valid_.
 * Publish and Generate reach the project through that collection and hand their targets to
 * writeDictionaries. Changes are announced through RaiseChanged, which stays silent until valid_
 * is set.
 */
#include "VocarySrv/Package.h"

#include "KelbVocary/DomElement.h"
#include "KelbVocary/Errors.h"
#include "VocarySrv/DictionaryPublisher.h"
#include "VocarySrv/KelbSQL.h"
#include "VocarySrv/Packages.h"
#include "VocarySrv/Project.h"
#include "VocarySrv/ProjectDatabase.h"
#include "VocarySrv/ServiceDocument.h"
#include "VocarySrv/UniqueID.h"
#include "common/KelbID/KelbID.h"
#include "platform/com/Error.h"
#include "platform/xml/Document.h"

#include <exception>
#include <optional>
#include <vector>

namespace VocarySrv {

namespace {

// The attribute holding the dictionary path template; written after the language fragment and
// required on reading.
constexpr std::u16string_view kPathAttribute = u"Path";

// The collection the operation needs; 91 without one, before anything is read or written.
com::Ref<Packages> requireCollection(const com::WeakRef<Packages>& link, const char16_t* source)
{
    // The link is weak, so a collection that has gone away counts as missing, and the raise comes
    // before the caller touches the database.
    com::Ref<Packages> packages = link.lock();
    if (!packages)
        KelbVocary::raiseObjectNotSet(source);
    return packages;
}

// The project of the package's collection; null when either is missing.
com::Ref<Project> projectOf(const com::WeakRef<Packages>& link)
{
    // Used where a missing collection or project gives false rather than a raise.
    com::Ref<Packages> packages = link.lock();
    return packages ? packages->get_Project() : com::Ref<Project>();
}

} // namespace

// Each package starts with a fresh unique id, a fresh GUID and its own empty VocaryOwner, so two
// new packages never share a language set.
Package::Package()
    : uniqueID_(NewUniqueID()), guid_(KelbID::NewGUIDString()), owner_(com::make<KelbVocary::VocaryOwner>(KelbVocary::VocaryOwner::StartEmpty{}))
{
}

Package::~Package() = default;

com::Ref<Packages> Package::get_Packages() const
{
    return packages_.lock();
}

void Package::putref_Packages(const com::Ref<Packages>& packages)
{
    // Kept weak, so the package does not keep its collection alive.
    packages_ = com::WeakRef<Packages>(packages);
}

void Package::put_File(const std::u16string& file)
{
    file_ = file;
    // Stored first, so listeners read the new value; while the package is not valid nothing is
    // announced.
    RaiseChanged(u"UPDATE");
}

void Package::put_Name(const std::u16string& name)
{
    name_ = name;
    RaiseChanged(u"UPDATE");
}

void Package::RaiseChanged(const std::u16string& method)
{
    if (!valid_)
        return;
    // Holds a reference across the handlers, which may release the package's other references.
    com::Ref<Package> self(this);
    Changed.raise(method);
    // The collection hears only after the package's own Changed, and only while it is still
    // linked.
    if (com::Ref<Packages> packages = get_Packages())
        packages->RaiseChanged(self, method);
}

// ---- the PackageDocument ----------------------------------------------------------------------------------

void Package::writeInto(const xml::Element& root) const
{
    // The language fragment goes first and the "Path" attribute after it; readFrom reads them in
    // the same order.
    owner_->TransformNode(root);
    setAttribute(root, kPathAttribute, file_);
}

void Package::readFrom(const xml::Element& root)
{
    owner_->TransformFromNode(root);
    std::optional<std::u16string> path = attributeText(root, kPathAttribute);
    // The raise names Package.Query whoever called; the languages are already read by then.
    if (!path)
        KelbVocary::raiseObjectNotSet(u"Package.Query");
    file_ = std::move(*path);
}

std::u16string Package::packageDocument() const
{
    // The document's root is a fresh "Package" element, filled by writeInto and returned as text.
    xml::Document document = newServiceDocument(u"<Package/>");
    writeInto(document.get_documentElement());
    return document.get_xml();
}

// ---- the row ------------------------------------------------------------------------------------------

bool Package::Query()
{
    // Raises 91 without a collection before the row is read.
    com::Ref<Packages> packages = requireCollection(packages_, u"Package.Query");
    std::optional<PackageRow> row = ProjectDatabase::forThread().packageQuery(guid_);
    // No row: false, and the package stays as it was.
    if (!row)
        return false;
    // A Null name raises here, before any member of the package changes.
    std::u16string name = ProjectDatabase::nameText(row->name, u"package", guid_, u"Package");
    std::u16string stored = FieldText(row->xml);
    // An empty stored document leaves the languages and the path template as they were.
    if (!stored.empty()) {
        xml::Document document;
        xml::Element root = parseStoredDocument(document, stored);
        if (!root)
            KelbVocary::raiseObjectNotSet(u"Package.Query");
        readFrom(root);
    }
    // Name and description are set only after the document is read, so a raise above leaves both
    // unchanged.
    name_ = std::move(name);
    description_ = FieldText(row->description);
    com::Ref<Package> self(this);
    // Set before Add, since RaiseChanged announces nothing while the package is not valid.
    valid_ = true;
    packages->Add(self);
    return true;
}

bool Package::Insert()
{
    // An empty name fails before any collection or database is needed, and marks the package not
    // valid.
    if (name_.empty()) {
        valid_ = false;
        return false;
    }
    com::Ref<Packages> packages = requireCollection(packages_, u"Package.Insert");
    com::Ref<Project> project = packages->get_Project();
    // The row records the project's GUID, so a package without a project cannot be inserted; this
    // raises 91.
    if (!project)
        KelbVocary::raiseObjectNotSet(u"Package.Insert");
    try {
        // The document is built before the row is written; a raise while building it is caught
        // below.
        PendingRow row = ProjectDatabase::forThread().packageInsert(guid_, name_, description_, project->get_GUID(),
                                                                    packageDocument());
        // A row of this GUID exists already: nothing was written, and what the package knows of its row
        // stays as it was.
        if (row.refused())
            return false;
        // A write that fails at commit marks the package not valid, unlike a refused one.
        if (!row.commit()) {
            valid_ = false;
            return false;
        }
    } catch (const std::exception&) {
        // Any raise while building or writing the row counts as failure and marks the package not
        // valid.
        valid_ = false;
        return false;
    }
    com::Ref<Package> self(this);
    valid_ = true;
    packages->Add(self);
    return true;
}

bool Package::Update()
{
    std::u16string document;
    try {
        // Built before the database is touched, so a raise while building it becomes false with
        // nothing written.
        document = packageDocument();
    } catch (const std::exception&) {
        return false;
    }
    // Neither valid_ nor the collection is touched, and nothing is announced.
    return ProjectDatabase::forThread().packageUpdate(guid_, name_, description_, document);
}

bool Package::Delete()
{
    com::Ref<Packages> packages = requireCollection(packages_, u"Package.Delete");
    int32_t deleted = 0;
    try {
        deleted = ProjectDatabase::forThread().packageDelete(guid_);
    } catch (const std::exception&) {
        return false;
    }
    // No row deleted, or several, leaves the package valid and in its collection.
    if (deleted != 1)
        return false;
    com::Ref<Package> self(this);
    // valid_ is cleared only after Remove, so RaiseChanged calls made during the removal still
    // announce.
    packages->Remove(com::Variant(self));
    valid_ = false;
    return true;
}

// ---- publishing ---------------------------------------------------------------------------------------

bool Package::Publish(const StepReport& report)
{
    // Keeps the package alive for the whole publication, across report callbacks and handlers.
    com::Ref<Package> self(this);
    // Cleared first, so it stays empty after a success.
    publishFailure_.clear();
    try {
        // Every language names its file first; a template without placeholder names none, and the languages
        // before the one that fails are still published.
        std::vector<DictionaryTarget> targets;
        std::vector<std::u16string> languageNames;
        bool named = true;
        // Walks a snapshot of the language set, so targets and languageNames line up index for
        // index in its order.
        for (const com::Ref<KelbVocary::Language>& language : owner_->get_Languages()->snapshot()) {
            std::optional<std::u16string> path =
                dictionaryPathOf(file_, language->get_LangID(), language->get_ID());
            // The loop stops here; the languages collected before this one are still written, and
            // named being false makes the result false.
            if (!path) {
                named = false;
                publishFailure_ = u"The path template \"" + file_ + u"\" holds neither [LangID] nor [HexLangID].";
                break;
            }
            targets.push_back({std::move(*path), language->get_LangID()});
            languageNames.push_back(language->get_Name());
        }
        // No language at all gives true; a template failing at the first language gives false with
        // publishFailure_ already set.
        if (targets.empty())
            return named;
        com::Ref<Project> project = projectOf(packages_);
        if (!project) {
            publishFailure_ = u"The package belongs to no project.";
            return false;
        }
        std::string why;
        bool stopped = false;
        // Wraps the caller's report to record whether it asked to stop, so a stop can be told
        // apart from a failed write.
        const StepReport watched = [&](size_t step, size_t steps, std::u16string_view name) {
            stopped = !reportStep(report, step, steps, name);
            return !stopped;
        };
        // written counts the files written in order, so it is also the index of the first that
        // failed: with 3 targets and written 1, languageNames[1], the second language, names the
        // failure.
        const size_t written = writeDictionaries(*project, targets, &why, watched);
        // A stop takes precedence over a short count when choosing the message.
        if (stopped)
            publishFailure_ = u"Publishing was stopped.";
        else if (written < targets.size())
            publishFailure_ = languageNames[written] + u": " + com::fromUtf8(why);
        return written == targets.size() && named;
    } catch (const std::exception& e) {
        // A raise from any step ends publishing with its description kept as the failure.
        publishFailure_ = com::descriptionOf(e);
        return false;
    }
}

bool Package::Generate(const std::u16string& FileName, int32_t LangID)
{
    // Keeps the package alive while the file is written.
    com::Ref<Package> self(this);
    try {
        com::Ref<Project> project = projectOf(packages_);
        if (!project)
            return false;
        // One target only; true just when that file was written, and no collection or no project
        // gives false rather than a raise.
        return writeDictionaries(*project, {{FileName, LangID}}) == 1;
    } catch (const std::exception&) {
        return false;
    }
}

// ---- late binding -------------------------------------------------------------------------------------

const com::MemberTable* Package::members() const
{
    // Built once on the first call and shared by every package; the cast picks the Publish
    // overload without a report, as an overloaded member needs one to be named.
    static const com::MemberTable table = com::MemberTableBuilder<Package>(&tlb::kPackage)
                                              .get("UniqueID", &Package::get_UniqueID)
                                              .get("Packages", &Package::get_Packages)
                                              .putref("Packages", &Package::putref_Packages)
                                              .get("VocaryOwner", &Package::get_VocaryOwner)
                                              .get("GUID", &Package::get_GUID)
                                              .get("File", &Package::get_File)
                                              .put("File", &Package::put_File)
                                              .method("Query", &Package::Query)
                                              .method("Insert", &Package::Insert)
                                              .method("Update", &Package::Update)
                                              .method("Delete", &Package::Delete)
                                              .put("Description", &Package::put_Description)
                                              .get("Description", &Package::get_Description)
                                              .put("GUID", &Package::put_GUID)
                                              .put("Name", &Package::put_Name)
                                              .get("Name", &Package::get_Name)
                                              .method("Publish", static_cast<bool (Package::*)()>(&Package::Publish))
                                              .method("Generate", &Package::Generate)
                                              .get("Valid", &Package::get_Valid)
                                              .build();
    return &table;
}

} // namespace VocarySrv
