#include "VocarySrv/BackupFile.h"

#include "KelbVocary/Errors.h"
#include "KelbVocary/VocaryNamespace.h"
#include "VocarySrv/BackupTime.h"
#include "VocarySrv/ServiceDocument.h"
#include "VocarySrv/ThreadState.h"
#include "VocarySrv/TranslationTable.h"
#include "VocarySrv/Transaction.h"
#include "VocarySrv/Volume.h"
#include "platform/xml/Document.h"

#include <absl/container/flat_hash_map.h>

#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace VocarySrv {

namespace {

constexpr std::u16string_view kVolume = u"Volume";

// The value of an attribute the file must have; a missing one raises, as reading such a file is a failure.
std::u16string requiredAttribute(const xml::Element& element, std::u16string_view name)
{
    std::optional<std::u16string> value = attributeText(element, name);
    if (!value)
        com::raise(com::err::InvalidArgument, u"Missing attribute " + std::u16string(name), u"BackupFile");
    return *value;
}

// Gives a restored volume the languages and strings of its element. Reading the element is silent.
void takeContents(Volume& vol, const xml::Element& element)
{
    vol.get_VocaryOwner()->TransformFromNode(element);
    vol.TransformFromNode(element);
}

// One restore under way. New volumes are stored under one transaction, each whole or not at all, so that a
// large restore writes the database once rather than once per volume. They join the system volumes, and open
// views hear of every restored volume, once that transaction is committed, so that nothing in memory claims
// a row that the database did not keep.
class RestoreRun {
public:
    // Restores one chosen volume from its element, whose name the caller read. A volume the database lacks
    // is stored whole or not at all; when it cannot be, the error says why.
    void restoreVolume(const xml::Element& element, const std::u16string& guid,
                       const std::optional<std::u16string>& name)
    {
        com::Ref<Volume> vol = ThreadState::current().systemVolumes()->find(guid);
        if (vol) {
            takeContents(*vol, element);
            // Held in memory: the studio's save command writes the languages and strings of changed volumes.
            vol->MarkRestored();
            restored_.push_back({vol, false});
            return;
        }
        vol = com::make<Volume>();
        vol->put_GUID(guid);
        vol->put_Name(name.value_or(u""));
        vol->put_Description(attributeText(element, u"Description").value_or(u""));
        // The strings go to the row as the file holds them, without objects made for them now: the volume
        // reads them on first use, as every volume of the database does.
        readElement(element);
        const std::string& languages = takeLanguages(*vol, element);
        if (!transaction_) {
            try {
                transaction_.emplace(ThreadState::current().connection());
            } catch (const std::exception&) {
                // The volume's own attempt to store itself fails alike and says why, naming the volume.
            }
        }
        vol->StoreWhole(languages, tableText_);
        restored_.push_back({vol, true});
    }

    // Commits the new volumes and lets them join, then tells the views of every restored volume, in file
    // order. When the commit fails, no new volume joins and the error reaches the caller.
    void finish()
    {
        bool stored = true;
        std::exception_ptr failure;
        if (transaction_) {
            try {
                transaction_->commit();
            } catch (...) {
                stored = false;
                failure = std::current_exception();
            }
            transaction_.reset();
        }
        for (auto& [vol, isNew] : std::exchange(restored_, {})) {
            if (isNew && !stored)
                continue;
            if (isNew)
                ThreadState::current().systemVolumes()->AddVolume(vol);
            vol->RaiseResetStringTable();
        }
        if (failure)
            std::rethrow_exception(failure);
    }

private:
    // The languages of a volume's element, read once per restore for each fragment the file holds, and the
    // text of them that the volume's row gets.
    struct Fragment {
        com::Ref<KelbVocary::Languages> read;  // null when the fragment does not read
        std::string rowText;
    };

    // Writes the language fragment of a new volume's element, as the file holds it, and the string table its
    // row gets, straight from the backup's tree (no tree is built per volume), in one walk over the element's
    // children: a volume has one per string, and a second walk would read them all from memory again.
    void readElement(const xml::Element& element)
    {
        static const std::string languageTag = com::toUtf8(KelbVocary::kLanguageElement);
        static const std::string stringTag = com::toUtf8(kStringElement);
        fragmentText_.clear();
        tableText_.assign(Volume::stringTableOpening());
        for (xml::ElementView child = element.view().firstChildElement(); child; child = child.nextSiblingElement()) {
            if (child.tagIs(stringTag))
                child.appendXml(tableText_);
            else if (child.tagIs(languageTag))
                child.appendXml(fragmentText_);
        }
        tableText_ += Volume::stringTableClosing();
    }

    // Gives a new volume the languages of its element (whose fragment readElement wrote), as
    // VocaryOwner::TransformFromNode would, and returns the text of them for its row. Most volumes of a
    // backup share their languages: a fragment read before is not read, nor its text written, again.
    // Fragments are told apart by their text in the file, and a new volume's set comes from the same start
    // (the system's default language) for all of them, so equal fragments give equal sets and texts.
    const std::string& takeLanguages(Volume& vol, const xml::Element& element)
    {
        auto [at, isNew] = fragments_.try_emplace(fragmentText_);
        Fragment& fragment = at->second;
        if (!isNew) {
            if (fragment.read)
                vol.get_VocaryOwner()->TakeRead(fragment.read);
            return fragment.rowText;
        }
        try {
            fragment.read = KelbVocary::VocaryOwner::ReadFragment(element);
            if (fragment.read)
                vol.get_VocaryOwner()->TakeRead(fragment.read);
            fragment.rowText = vol.languagesText();
        } catch (...) {
            fragments_.erase(at);
            throw;
        }
        return fragment.rowText;
    }

    absl::flat_hash_map<std::string, Fragment> fragments_;
    std::string fragmentText_;  // the language fragment of the volume being restored, as the file holds it
    std::optional<Transaction> transaction_;
    std::vector<std::pair<com::Ref<Volume>, bool>> restored_;  // and whether it is new to the database
    std::string tableText_;  // the string table of the volume being stored; its room is made once per restore
};

void checkArgumentCount(const com::Args& args, size_t count)
{
    if (args.size() != count)
        com::raise(com::err::WrongArgCount, u"Wrong number of arguments or invalid property assignment");
}

} // namespace

bool BackupFile::write(const com::Ref<Volumes>& selected, std::u16string_view fileName, const VocaryBackupInfo& info,
                       std::u16string* why, const StepReport& report)
{
    if (!selected)
        KelbVocary::raiseObjectNotSet(u"VocarySrvHelper.Backup");
    xml::Document document = newServiceDocument(u"<VocaryBackup/>");
    xml::Element root = document.get_documentElement();
    setAttribute(root, u"Name", info.Name);
    setAttribute(root, u"Description", info.Description);
    setAttribute(root, u"Time", BackupTime::format(info.Time));
    const std::vector<com::Ref<Volume>> volumes = selected->snapshot();
    const size_t steps = volumes.size() + 1;
    for (size_t step = 0; step < volumes.size(); ++step) {
        const com::Ref<Volume>& vol = volumes[step];
        if (!reportStep(report, step, steps, vol->get_Name()))
            return false;
        xml::Element element = document.createElement(kVolume);
        setAttribute(element, u"GUID", vol->get_GUID());
        vol->get_VocaryOwner()->TransformNode(element);
        vol->TransformNode(element);
        setAttribute(element, u"Name", vol->get_Name());
        setAttribute(element, u"Description", vol->get_Description());
        root.appendChild(element);
    }
    if (!reportStep(report, volumes.size(), steps, fileName))
        return false;
    return document.save(fileName, why);
}

bool BackupFile::readInfo(std::u16string_view fileName, VocaryBackupInfo& info, com::Ref<Volumes>& volumes)
{
    try {
        xml::Document document;
        if (!document.load(fileName))
            return false;
        xml::Element root = document.get_documentElement();
        info.Name = requiredAttribute(root, u"Name");
        info.Description = requiredAttribute(root, u"Description");
        std::optional<double> time = BackupTime::parse(requiredAttribute(root, u"Time"));
        if (!time)
            return false;
        info.Time = *time;

        volumes = com::make<Volumes>();
        for (const xml::Element& element : root.selectNodes(kVolume)) {
            com::Ref<Volume> vol = com::make<Volume>();
            vol->put_GUID(requiredAttribute(element, u"GUID"));
            vol->put_Name(requiredAttribute(element, u"Name"));
            // A second volume of the same GUID is refused; the first one stands.
            volumes->AddVolume(vol);
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool BackupFile::restore(std::u16string_view fileName, const com::Ref<Volumes>& chosen, std::u16string* why,
                         const StepReport& report)
{
    const auto failed = [&](std::u16string reason) {
        if (why)
            *why = std::u16string(fileName) + u": " + reason;
        return false;
    };
    if (!chosen)
        return failed(u"no volumes were chosen");
    try {
        xml::Document document;
        if (!document.load(fileName))
            return failed(u"the file cannot be read as a backup file");
        // The chosen elements first, so that each step knows how many there are.
        std::vector<std::pair<xml::Element, std::u16string>> steps;
        for (const xml::Element& element : document.get_documentElement().selectNodes(kVolume)) {
            std::u16string guid = attributeText(element, u"GUID").value_or(u"");
            if (!guid.empty() && chosen->get_Item(com::Variant(guid)))
                steps.emplace_back(element, std::move(guid));
        }
        RestoreRun run;
        try {
            for (size_t step = 0; step < steps.size(); ++step) {
                const auto& [element, guid] = steps[step];
                const std::optional<std::u16string> name = attributeText(element, u"Name");
                if (!reportStep(report, step, steps.size(), name.value_or(guid)))
                    break;
                run.restoreVolume(element, guid, name);
            }
        } catch (...) {
            // The volumes restored before the one that failed stay restored.
            run.finish();
            throw;
        }
        run.finish();
        return true;
    } catch (const VolumeNotStored&) {
        throw;
    } catch (const com::Error& e) {
        return failed(e.description());
    } catch (const std::exception& e) {
        return failed(com::fromUtf8(e.what()));
    }
}

// ---- late binding -------------------------------------------------------------------------------------

com::Variant BackupFile::lateGetBackupInfo(com::Object&, com::Args& args)
{
    checkArgumentCount(args, 3);
    com::Variant& infoArgument = args[1].deref();
    com::Variant& volumesArgument = args[2].deref();
    VocaryBackupInfo info = infoArgument.isArray() ? VocaryBackupInfo::fromVariant(infoArgument) : VocaryBackupInfo{};
    com::Ref<Volumes> volumes;
    bool read = readInfo(args[0].toString(), info, volumes);
    infoArgument = info.toVariant();
    if (volumes)
        volumesArgument = com::Variant(volumes);
    return com::Variant(read);
}

com::Variant BackupFile::lateBackup(com::Object&, com::Args& args)
{
    checkArgumentCount(args, 3);
    com::Ref<Volumes> selected = com::fromVariant<com::Ref<Volumes>>(args[0]);
    return com::Variant(write(selected, args[1].toString(), VocaryBackupInfo::fromVariant(args[2])));
}

com::Variant BackupFile::lateRestore(com::Object&, com::Args& args)
{
    checkArgumentCount(args, 2);
    return com::Variant(restore(args[0].toString(), com::fromVariant<com::Ref<Volumes>>(args[1])));
}

} // namespace VocarySrv
