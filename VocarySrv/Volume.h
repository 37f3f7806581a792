// A volume: one table of source strings identified by a GUID, with the languages its strings are translated
// into. It reads and writes its row of the project database, announces its changes through its own events
// and those of its owning collection, and reads its strings from the database on first use.
#pragma once

#include "KelbVocary/Language.h"
#include "KelbVocary/VocaryOwner.h"
#include "VocarySrv/ServiceObject.h"
#include "interfaces/VocarySrv.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Event.h"
#include "platform/xml/Document.h"
#include "platform/xml/Element.h"

#include <functional>
#include <string>
#include <string_view>

namespace VocarySrv {

class TranslationTable;
class Volumes;

// Raised when a volume cannot be stored whole; the description names the volume and says why.
class VolumeNotStored : public com::Error {
public:
    using com::Error::Error;
};

class Volume : public ServiceObject {
public:
    Volume();
    ~Volume() override;

    // True when the languages or the strings changed since the strings were last read from an element or
    // saved.
    bool get_DataChanged() const { return dataChanged_; }
    com::Ref<KelbVocary::VocaryOwner> get_VocaryOwner() const { return languages_; }
    // The string table, read from the database the first time it is asked for. An error while reading the
    // row reaches the caller and leaves the volume without a table; a stored text that cannot be read gives
    // an empty table.
    com::Ref<TranslationTable> get_TranslationTable();
    std::u16string get_UniqueID() const { return uniqueID_; }
    // The collection through which the volume announces its changes: the system volumes once the volume was
    // loaded or inserted.
    com::Ref<Volumes> get_Volumes() const;
    bool get_Valid() const { return valid_; }
    std::u16string get_Name() const { return name_; }
    void put_Name(const std::u16string& name);
    std::u16string get_Description() const { return description_; }
    void put_Description(const std::u16string& description);
    // Gives a volume without GUID a new one first.
    std::u16string get_GUID();
    // Ignored while the volume is valid. Otherwise stores the upper-case form of a GUID text given in either
    // case; any other text raises 10 "Not a valid GUID string".
    void put_GUID(const std::u16string& guid);

    // Reads name, description and languages from the row; false (and not valid) without a row. A Null name
    // raises invalid use of Null after the volume became valid.
    bool Query();
    // Adds the row and joins the system volumes. False when the row exists already or cannot be written.
    bool Insert();
    // Deletes the row; true only when exactly one row went. The volume then leaves the system volumes.
    bool Delete();
    // Rewrites name, description and languages. A missing row raises.
    bool Update();
    // Why the last Insert or Update that gave false failed.
    const std::u16string& failure() const { return failure_; }
    // Writes the string table, and the languages too when a restore brought them. A missing row raises; a
    // write the database refuses raises VolumeNotStored (naming the volume and the reason) and leaves
    // DataChanged set.
    void Save();
    // Writes one "TranslateString" element per string into node.
    void TransformNode(const xml::Element& node);
    // Replaces the string table by the strings of node, silently; DataChanged is cleared.
    void TransformFromNode(const xml::Element& node);

    // Inside the library.
    void SetVolumes(const com::Ref<Volumes>& collection);
    void RaiseChanged(const std::u16string& method);
    void RaiseLanguageChanged(const com::Ref<KelbVocary::Language>& language, const std::u16string& method);
    void RaiseResetStringTable();
    // Adds the row with the volume's languages and its string table in one statement: the database gets the
    // whole volume or nothing of it. A failure raises an error that names the volume and says why. The volume
    // joins no collection: the caller joins it to the system volumes once its own transaction, if it has
    // one, is committed.
    void StoreWhole();
    // StoreWhole, then joins the system volumes.
    void InsertWhole();
    // As StoreWhole, for a volume restored from a backup: the row gets `languages`, the document of the
    // volume's languages as languagesText gives it (a caller that stores many volumes of the same languages
    // writes it once), and `strings`, a string-table document that the caller wrote from the backup's
    // "TranslateString" elements as they stand (see the table's opening and closing below); the volume reads
    // its strings from the row on first use, as it does after a load.
    void StoreWhole(std::string_view languages, std::string_view strings);
    // The document of the volume's languages as its row holds it, in UTF-8.
    std::string languagesText() const;
    // The text of a string-table document before its "TranslateString" elements, and after them, in UTF-8.
    static std::string_view stringTableOpening();
    static std::string_view stringTableClosing() { return "</TranslationTable>\n"; }
    // Marks languages and strings as changed since they were saved: a restore holds them in memory, and the
    // next Save (the studio's save command) writes the languages along with the strings.
    void MarkRestored()
    {
        dataChanged_ = true;
        languagesUnsaved_ = true;
    }
    // The GUID as held, without making one.
    const std::u16string& guidField() const { return guid_; }
    // The name, without a copy.
    const std::u16string& nameField() const { return name_; }

    com::Event<std::u16string> Changed{this, tlb::VolumeEvent::Changed};
    com::Event<com::Ref<KelbVocary::Language>, std::u16string> LanguageChanged{this,
                                                                               tlb::VolumeEvent::LanguageChanged};
    com::Event<> ResetStringTable{this, tlb::VolumeEvent::ResetStringTable};

    const com::MemberTable* members() const override;

private:
    bool IsGUIDWellFormed();
    xml::Document languagesXml() const;
    std::u16string languagesDocument() const;
    xml::Document stringTableXml();
    std::u16string stringTableDocument();
    // `languages` and `strings` give the languages and string-table documents in UTF-8, valid until the row
    // is written.
    void storeWhole(const std::function<std::string_view()>& languages,
                    const std::function<std::string_view()>& strings);
    void setStringTable(com::Ref<TranslationTable> table);
    void languageSetChanged(const com::Ref<KelbVocary::Language>& language, const std::u16string& method);
    void defaultLanguageChanged(const com::Ref<KelbVocary::Language>& def, const com::Ref<KelbVocary::Language>& pre);
    void stringTableChanged();

    std::u16string uniqueID_;
    // A volume starts with a collection of its own, which it holds; the system volumes, which hold the
    // volume, are held weakly.
    com::Ref<Volumes> firstCollection_;
    com::WeakRef<Volumes> collection_;
    std::u16string name_;
    std::u16string description_;
    std::u16string guid_;
    bool valid_ = false;
    bool loading_ = false;
    bool dataChanged_ = false;
    // Restored languages that no Update or Save has written yet.
    bool languagesUnsaved_ = false;
    std::u16string failure_;
    com::Ref<KelbVocary::VocaryOwner> languages_;
    com::Ref<TranslationTable> table_;
    com::ScopedConnection onLanguageChanged_;
    com::ScopedConnection onDefaultChanged_;
    com::ScopedConnection onTableChanged_;
};

} // namespace VocarySrv
