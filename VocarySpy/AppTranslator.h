// The spy server's mirror of one host translator.
#pragma once

#include "VocarySpy/AppChild.h"

namespace VocarySpy {

// A translator's mirrored values; each setter stores what the host reports and notifies "UPDATE"
// through AppChild::mirror.
class AppTranslator : public AppChild {
public:
    int32_t get_LangID() const { return langID_; }
    // The value is copied into mirror, so no move is needed for an int.
    void put_LangID(int32_t v) { mirror(langID_, v); }
    std::u16string get_VolumeGUID() const { return volumeGUID_; }
    void put_VolumeGUID(std::u16string v) { mirror(volumeGUID_, std::move(v)); }

    const com::MemberTable* members() const override;

protected:
    bool leaveQuietly(AppProcess& process) override;

private:
    // 0 until the host reports a language.
    int32_t langID_ = 0;
    std::u16string volumeGUID_;
};

} // namespace VocarySpy
