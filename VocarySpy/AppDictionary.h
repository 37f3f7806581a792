// The spy server's mirror of one host dictionary.
#pragma once

#include "VocarySpy/AppChild.h"

namespace VocarySpy {

// A dictionary's mirrored values; each setter stores what the host reports and notifies "UPDATE"
// through AppChild::mirror.
class AppDictionary : public AppChild {
public:
    std::u16string get_ProjectGUID() const { return projectGUID_; }
    // Callers outside the process go through the member table, which lets only the owning
    // connection set this.
    void put_ProjectGUID(std::u16string v) { mirror(projectGUID_, std::move(v)); }
    std::u16string get_DictionaryFile() const { return dictionaryFile_; }
    void put_DictionaryFile(std::u16string v) { mirror(dictionaryFile_, std::move(v)); }

    const com::MemberTable* members() const override;

protected:
    bool leaveQuietly(AppProcess& process) override;

private:
    // Empty until the host reports it.
    std::u16string projectGUID_;
    std::u16string dictionaryFile_;
};

} // namespace VocarySpy
