// The dictionary of a host (class "VocaryX.Dictionary"): it names the dictionary files through a path
// template and loads the file of the chosen language into the process text store. Every live dictionary is
// known to the process's dictionary registry, so that a language switch reloads them all.
#pragma once

#include "VocaryX/DictionaryImage.h"
#include "VocaryX/ModuleLock.h"
#include "VocaryX/PathTemplate.h"
#include "VocaryX/SpySink.h"
#include "VocaryX/TextStore.h"
#include "platform/com/Dispatch.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace VocaryX {

class Dictionary : public com::Object {
public:
    Dictionary();
    ~Dictionary() override;

    // Stored upper-cased; the spy server is told the value as passed.
    std::u16string get_ProjectGUID() const { return projectGUID_.value_or(u""); }
    void put_ProjectGUID(const std::u16string& value);
    // The path template. Setting it finds the files again; it does not load.
    std::u16string get_DictionaryFile() const { return dictionaryFile_.value_or(u""); }
    void put_DictionaryFile(const std::u16string& value);
    std::u16string get_Description() const { return description_.value_or(u""); }
    void put_Description(const std::u16string& value);

    // Reads the file of the user language (with its fallbacks) into the process text store, rebinds every
    // translator and raises Update.
    void Load();

    // A text of this dictionary's own index: the empty text when the section or key is missing.
    std::u16string get_Text(const std::u16string& key, const std::u16string& guid, int32_t langID);
    // Sets a text; every translator bound to that table, and the all-volume fallback, see it at once.
    void put_Text(const std::u16string& key, const std::u16string& guid, int32_t langID, const std::u16string& text);

    com::Event<> Update{this, 1};

    // Inside the component.
    // Sets the template again as it is stored (null included), which finds the files again.
    void RefreshDictionaryFile();
    void ScanDictionaryFiles();
    std::string BuildLanguageFilePath(uint16_t langID) const;
    bool LoadLanguageFile(uint16_t langID);

    uint32_t instanceNumber() const { return instance_; }
    const std::vector<DictionaryFileEntry>& fileList() const { return files_; }
    const TextStore& index() const { return index_; }
    // The texts as stored; null until they are first set (a control saves null and empty apart).
    const std::optional<std::u16string>& storedProjectGUID() const { return projectGUID_; }
    const std::optional<std::u16string>& storedDictionaryFile() const { return dictionaryFile_; }
    const std::optional<std::u16string>& storedDescription() const { return description_; }

    bool debugSwitch() const { return debug_; }
    void setDebugSwitch(bool on) { debug_ = on; }
    bool remoteControlSwitch() const { return remoteControl_; }
    void setRemoteControlSwitch(bool on) { remoteControl_ = on; }
    const com::Ref<com::Object>& spyObject() const { return spy_; }

    const com::MemberTable* members() const override;

private:
    // Runs the fallback chain of the user language; gives the language read for the user's default.
    std::optional<uint16_t> loadUserLanguage();
    PathTemplate pathTemplate() const;
    void setDictionaryFile(const std::optional<std::u16string>& value);

    // What the last read of a language's file set, so that reading the same text again into tables that
    // nobody has written since can leave them as they are: its image and each table it opened (in the order
    // it opened them) with the table's version after the read. The process store keeps its tables while
    // any dictionary lives.
    struct LastRead {
        std::shared_ptr<const DictionaryImage> image;
        std::vector<std::pair<SectionTable*, uint64_t>> tables;

        bool unchanged(const DictionaryImage& read) const;
    };

    ModuleReference module_;  // the library stays loaded while this object lives
    std::optional<std::u16string> projectGUID_;
    std::optional<std::u16string> dictionaryFile_;
    std::optional<std::u16string> description_;
    std::vector<DictionaryFileEntry> files_;
    TextStore index_;
    std::map<uint16_t, LastRead> lastReads_;  // by language
    uint32_t instance_ = 0;
    bool debug_ = true;
    bool remoteControl_ = true;
    com::Ref<com::Object> spy_;
    SpySink sink_;
};

} // namespace VocaryX
