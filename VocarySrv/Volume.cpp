/*
 * Keeps one volume's identity, name, description, languages and lazily read string table, and
 * moves them between memory and the volume's database row. Property setters and the events of the
 * language owner and string table feed the change flags and the Raise methods, which announce on
 * the volume's own events and then on its collection's. The loading flag mutes all of this while a
 * table is read from an element. Query, Insert and Update move name, description and languages,
 * Delete drops the row, Save writes the strings, and the StoreWhole forms write everything in one
 * insert and throw instead of returning false.
 */
#include "VocarySrv/Volume.h"

#include "KelbVocary/DomElement.h"
#include "VocarySrv/KelbSQL.h"
#include "VocarySrv/ProjectDatabase.h"
#include "VocarySrv/ServiceDocument.h"
#include "VocarySrv/ThreadState.h"
#include "VocarySrv/TranslationTable.h"
#include "VocarySrv/UniqueID.h"
#include "VocarySrv/Volumes.h"
#include "common/KelbID/KelbID.h"
#include "platform/com/Error.h"
#include "platform/db/Errors.h"

#include <exception>

namespace VocarySrv {

namespace {

// Error number put_GUID raises for text that KelbID cannot format as a GUID.
constexpr int32_t kNotAGuid = 10;

// Raises the loading flag for the length of a read, however the read ends.
class LoadingScope {
public:
    explicit LoadingScope(bool& flag) : flag_(flag) { flag_ = true; }
    // Clears the flag rather than restoring an earlier value, so loading ends even when the read
    // throws.
    ~LoadingScope() { flag_ = false; }
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;

private:
    bool& flag_;
};

} // namespace

Volume::Volume()
    : uniqueID_(NewUniqueID()), firstCollection_(com::make<Volumes>()), collection_(firstCollection_),
      languages_(com::make<KelbVocary::VocaryOwner>())
{
    // The handlers capture this and route the owner's events through languageSetChanged and
    // defaultLanguageChanged for as long as the connections are held.
    onLanguageChanged_ = languages_->LanguageChanged.connect(
        [this](com::Ref<KelbVocary::Language> l, std::u16string method) { languageSetChanged(l, method); });
    onDefaultChanged_ = languages_->DefaultChanged.connect(
        [this](com::Ref<KelbVocary::Language> def, com::Ref<KelbVocary::Language> pre) {
            defaultLanguageChanged(def, pre);
        });
}

Volume::~Volume() = default;

com::Ref<Volumes> Volume::get_Volumes() const
{
    // Null once the collection is destroyed, since after SetVolumes the volume holds it only
    // weakly.
    return collection_.lock();
}

void Volume::SetVolumes(const com::Ref<Volumes>& collection)
{
    // Dropping the first collection means the volume keeps no collection alive from here on; the
    // one it leaves is released if nothing else holds it.
    firstCollection_.reset();
    collection_ = com::WeakRef<Volumes>(collection);
}

// ---- identity, name and description ---------------------------------------------------------------------

std::u16string Volume::get_GUID()
{
    // Reading the GUID fixes it: a volume with none gets a new one here, which stays unless
    // put_GUID replaces it while the volume is not valid.
    if (guid_.empty())
        guid_ = KelbID::NewGUIDString();
    return guid_;
}

void Volume::put_GUID(const std::u16string& guid)
{
    // A valid volume is tied to its row by guid_, so the key cannot change under it; the call
    // returns silently.
    if (valid_)
        return;
    std::optional<std::u16string> formatted = KelbID::FormattedGUIDText(guid);
    if (!formatted)
        com::raise(kNotAGuid, u"Not a valid GUID string", u"Volume.put_GUID");
    guid_ = std::move(*formatted);
}

bool Volume::IsGUIDWellFormed()
{
    // Goes through get_GUID, so an empty GUID is first replaced by a new one and then checked.
    return KelbID::FormattedGUIDText(get_GUID()).has_value();
}

void Volume::put_Name(const std::u16string& name)
{
    name_ = name;
    RaiseChanged(u"UPDATE");
}

void Volume::put_Description(const std::u16string& description)
{
    description_ = description;
    RaiseChanged(u"UPDATE");
}

// ---- events ---------------------------------------------------------------------------------------------

void Volume::RaiseChanged(const std::u16string& method)
{
    // Volumes not yet stored and volumes being read stay silent, so building or reading a volume
    // raises no UPDATE.
    if (loading_ || !valid_)
        return;
    // Holds a reference so that a handler dropping the last other reference cannot destroy the
    // volume before the collection is told.
    com::Ref<Volume> self(this);
    Changed.raise(method);
    if (com::Ref<Volumes> collection = get_Volumes())
        collection->RaiseChanged(self, method);
}

void Volume::RaiseLanguageChanged(const com::Ref<KelbVocary::Language>& language, const std::u16string& method)
{
    // Unlike RaiseChanged, this fires for volumes that are not valid and reaches no collection.
    if (loading_)
        return;
    com::Ref<Volume> self(this);
    LanguageChanged.raise(language, method);
}

void Volume::RaiseResetStringTable()
{
    if (loading_)
        return;
    com::Ref<Volume> self(this);
    ResetStringTable.raise();
    if (com::Ref<Volumes> collection = get_Volumes())
        collection->RaiseResetStringTable(self);
}

void Volume::languageSetChanged(const com::Ref<KelbVocary::Language>& language, const std::u16string& method)
{
    if (loading_)
        return;
    dataChanged_ = true;
    RaiseLanguageChanged(language, method);
}

void Volume::defaultLanguageChanged(const com::Ref<KelbVocary::Language>& def,
                                    const com::Ref<KelbVocary::Language>& pre)
{
    if (loading_)
        return;
    dataChanged_ = true;
    // Both defaults are announced, the previous one first, so a listener sees each language whose
    // default state changed.
    RaiseLanguageChanged(pre, u"UPDATE");
    RaiseLanguageChanged(def, u"UPDATE");
}

void Volume::stringTableChanged()
{
    // Only marks the volume; none of the volume's events is raised.
    if (!loading_)
        dataChanged_ = true;
}

// ---- the row ------------------------------------------------------------------------------------------

xml::Document Volume::languagesXml() const
{
    // The owner writes its languages into the root of a fresh document; languagesDocument and
    // languagesText take their text from here.
    xml::Document document = newServiceDocument(u"<Languages/>");
    languages_->TransformNode(document.get_documentElement());
    return document;
}

std::u16string Volume::languagesDocument() const
{
    return languagesXml().get_xml();
}

bool Volume::Query()
{
    // Uses guid_ as held, so an empty GUID is not replaced by a new one here.
    std::optional<VolumeRow> row = ProjectDatabase::forThread().volumeQuery(guid_);
    valid_ = row.has_value();
    if (!row)
        return false;
    name_ = ProjectDatabase::nameText(row->name, u"Volume", guid_, u"Volume");
    description_ = FieldText(row->description);
    xml::Document document;
    // Languages are replaced only when the stored text parses to a root element; otherwise the
    // volume keeps those it had.
    if (xml::Element root = parseStoredDocument(document, FieldText(row->languages)))
        languages_->TransformFromNode(root);
    return true;
}

bool Volume::Insert()
{
    // Unlike Update, a failed check also clears valid_; the reason goes to failure_ for the
    // caller.
    if (!IsGUIDWellFormed()) {
        failure_ = kGUIDNotWellFormed;
        valid_ = false;
        return false;
    }
    PendingRow row =
        ProjectDatabase::forThread().volumeInsert(guid_, name_, description_, languagesDocument());
    // commit writes the database's reason into failure_; valid_ and the collection are left
    // untouched.
    if (!row.commit(&failure_))
        return false;
    com::Ref<Volume> self(this);
    valid_ = true;
    ThreadState::current().systemVolumes()->AddVolume(self);
    return true;
}

void Volume::InsertWhole()
{
    // StoreWhole throws on any failure, so the volume joins the system volumes only once its row
    // exists.
    StoreWhole();
    ThreadState::current().systemVolumes()->AddVolume(com::Ref<Volume>(this));
}

void Volume::StoreWhole()
{
    // The texts live in these locals so the views returned by the lambdas stay valid until the
    // insert has run; they are built only if storeWhole reaches the insert.
    std::string languages;
    std::string document;
    storeWhole(
        [&] {
            languages = languagesText();
            return std::string_view(languages);
        },
        [&] {
            document = stringTableXml().xmlUtf8();
            return std::string_view(document);
        });
}

std::string Volume::languagesText() const
{
    return languagesXml().xmlUtf8();
}

std::string_view Volume::stringTableOpening()
{
    // The empty table's text is its root in one tag ("<.../>\n"): the same, opened.
    static const std::string opening = [] {
        std::string text = newServiceDocument(u"<TranslationTable/>").xmlUtf8();
        // Erasing from the last "/>" drops it and the line end after it, so a text ending
        // "<TranslationTable/>\n" ends "<TranslationTable>" once '>' is appended.
        text.erase(text.rfind("/>"));
        return text + '>';
    }();
    return opening;
}

void Volume::StoreWhole(std::string_view languages, std::string_view strings)
{
    // The views are returned as given, so the caller's buffers must outlive the call.
    storeWhole([&] { return languages; }, [&] { return strings; });
}

void Volume::storeWhole(const std::function<std::string_view()>& languages,
                        const std::function<std::string_view()>& strings)
{
    // get_GUID runs before the check, so a volume without GUID is stored under a new one, and the
    // message names the GUID used.
    const std::u16string guid = get_GUID();
    std::u16string why;
    if (!IsGUIDWellFormed()) {
        why = kGUIDNotWellFormed;
    } else {
        try {
            // One statement: the row is written whole or not at all.
            ProjectDatabase::forThread().volumeInsert(guid_, name_, description_, languages(), strings());
        } catch (const std::exception& e) {
            // Any exception, the database's included, becomes the reason text that is thrown below
            // as VolumeNotStored.
            why = com::descriptionOf(e);
        }
    }
    if (!why.empty())
        throw VolumeNotStored(db::err::ProviderFailure,
                              u"The volume \"" + name_ + u"\" " + guid + u" could not be stored: " + why,
                              u"Volume.Insert");
    // Reached only after the insert; a failure leaves both flags as they were.
    valid_ = true;
    dataChanged_ = false;
}

bool Volume::Delete()
{
    int32_t deleted = 0;
    try {
        // A database error counts as a failed delete instead of reaching the caller.
        deleted = ProjectDatabase::forThread().volumeDelete(guid_);
    } catch (const std::exception&) {
        return false;
    }
    // Zero rows or more than one give false and leave valid_ and the membership unchanged.
    if (deleted != 1)
        return false;
    com::Ref<Volume> self(this);
    ThreadState::current().systemVolumes()->RemoveVolume(com::Variant(self));
    valid_ = false;
    return true;
}

bool Volume::Update()
{
    if (!IsGUIDWellFormed()) {
        failure_ = kGUIDNotWellFormed;
        return false;
    }
    // Writes the languages held in memory, so pending restored languages reach the row too;
    // dataChanged_ stays set because the strings are not written.
    PendingRow row = ProjectDatabase::forThread().volumeUpdate(guid_, name_, description_, languagesDocument());
    if (!row.commit(&failure_))
        return false;
    languagesUnsaved_ = false;
    return true;
}

// ---- the string table -----------------------------------------------------------------------------------

void Volume::setStringTable(com::Ref<TranslationTable> table)
{
    // Resetting the connection first keeps the previous table's Changed events from marking this
    // volume once it is replaced.
    onTableChanged_ = com::ScopedConnection();
    table_ = std::move(table);
    onTableChanged_ = table_->Changed.connect(
        [this](com::Ref<TranslateString>, std::u16string) { stringTableChanged(); });
    table_->SetOwner(languages_);
}

com::Ref<TranslationTable> Volume::get_TranslationTable()
{
    if (table_)
        return table_;
    // The row is read before any table is installed: if this read throws, table_ stays null and
    // the next call reads again.
    std::optional<com::Variant> stored = ProjectDatabase::forThread().stringTableRead(get_GUID());
    setStringTable(com::make<TranslationTable>());
    // Reading announces every string, so a volume whose stored table holds strings is changed afterwards.
    try {
        xml::Document document;
        if (stored) {
            if (xml::Element root = parseStoredDocument(document, FieldText(*stored)))
                table_->TransformFromNode(root);
        }
    } catch (const std::exception&) {
        // A stored table that cannot be read leaves the table as far as it was read.
    }
    return table_;
}

xml::Document Volume::stringTableXml()
{
    xml::Document document = newServiceDocument(u"<TranslationTable/>");
    // Goes through TransformNode and so through get_TranslationTable: the first call reads the
    // table from the database.
    TransformNode(document.get_documentElement());
    return document;
}

std::u16string Volume::stringTableDocument()
{
    return stringTableXml().get_xml();
}

void Volume::Save()
{
    std::u16string guid = get_GUID();
    std::optional<std::u16string> languages;
    // The languages go along only while a restore's languages are pending; otherwise the row's
    // languages are left as they are.
    if (languagesUnsaved_)
        languages = languagesDocument();
    std::u16string why;
    // A string table that did not reach the database must not pass for saved: the changes stay pending.
    if (!ProjectDatabase::forThread().stringTableSave(guid, stringTableDocument(), languages).commit(&why))
        throw VolumeNotStored(db::err::ProviderFailure,
                              u"The volume \"" + name_ + u"\" " + guid + u" could not be saved: " + why,
                              u"Volume.Save");
    // Both flags are cleared only after the commit succeeded, so a failed save leaves the changes
    // pending.
    dataChanged_ = false;
    languagesUnsaved_ = false;
}

void Volume::TransformNode(const xml::Element& node)
{
    get_TranslationTable()->TransformNode(node);
}

void Volume::TransformFromNode(const xml::Element& node)
{
    // Mutes the handlers while the new table fills, so its additions neither raise events nor set
    // dataChanged_.
    LoadingScope loading(loading_);
    // A fresh table replaces the old one; if the read throws, the partly filled new table stays
    // installed and dataChanged_ keeps its value.
    setStringTable(com::make<TranslationTable>());
    table_->TransformFromNode(node);
    dataChanged_ = false;
}

// ---- late binding -------------------------------------------------------------------------------------

const com::MemberTable* Volume::members() const
{
    // Built once on first use and shared by every volume.
    static const com::MemberTable table =
        com::MemberTableBuilder<Volume>(&tlb::kVolume)
            .get("DataChanged", &Volume::get_DataChanged)
            .get("VocaryOwner", &Volume::get_VocaryOwner)
            .get("TranslationTable", &Volume::get_TranslationTable)
            .get("UniqueID", &Volume::get_UniqueID)
            .get("Volumes", &Volume::get_Volumes)
            .get("Valid", &Volume::get_Valid)
            .get("Name", &Volume::get_Name)
            .put("Name", &Volume::put_Name)
            .get("Description", &Volume::get_Description)
            .put("Description", &Volume::put_Description)
            .get("GUID", &Volume::get_GUID)
            .put("GUID", &Volume::put_GUID)
            .method("Query", &Volume::Query)
            .method("Insert", &Volume::Insert)
            .method("Delete", &Volume::Delete)
            .method("Update", &Volume::Update)
            .method("Save", &Volume::Save)
            .method("TransformNode",
                    [](Volume& self, com::Args& a) {
                        return KelbVocary::domCall([&] {
                            // Argument 0 is taken as an element; the method itself returns an
                            // empty variant.
                            self.TransformNode(KelbVocary::elementArgument(a, 0));
                            return com::Variant();
                        });
                    })
            .method("TransformFromNode",
                    [](Volume& self, com::Args& a) {
                        return KelbVocary::domCall([&] {
                            self.TransformFromNode(KelbVocary::elementArgument(a, 0));
                            return com::Variant();
                        });
                    })
            .build();
    return &table;
}

} // namespace VocarySrv
