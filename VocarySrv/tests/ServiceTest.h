// Helpers shared by the project service's tests: languages by id, and an event log.
#pragma once

#include "KelbVocary/Language.h"
#include "KelbVocary/Languages.h"
#include "KelbVocary/ThreadState.h"
#include "VocarySrv/VocarySrvHelper.h"
#include "VocarySrv/Volume.h"
#include "VocarySrv/Volumes.h"
#include "platform/com/Error.h"

#include <cstdint>
#include <string>
#include <vector>

namespace srvtest {

inline constexpr int32_t kGerman = 7;
inline constexpr int32_t kEnglish = 9;
inline constexpr int32_t kSpanish = 10;
inline constexpr int32_t kFrench = 12;

// The thread's catalogue language of that id.
inline com::Ref<KelbVocary::Language> language(int32_t langID)
{
    return KelbVocary::SystemLanguages()->ItemByID(langID);
}

// Adds a language to a volume's language set.
inline void addLanguage(const com::Ref<VocarySrv::Volume>& vol, int32_t langID)
{
    vol->get_VocaryOwner()->get_Languages()->Add(language(langID));
}

// The LangIDs of a volume's languages, in order.
inline std::vector<int32_t> langIDs(const com::Ref<VocarySrv::Volume>& vol)
{
    std::vector<int32_t> ids;
    for (const auto& l : vol->get_VocaryOwner()->get_Languages()->snapshot())
        ids.push_back(l->get_LangID());
    return ids;
}

// A line of an event log: what raised it and its arguments, as text.
using EventLog = std::vector<std::string>;

inline std::string text(const std::u16string& s)
{
    return com::toUtf8(s);
}

// Opens the thread's connection through the service root, loading the system volumes.
inline com::Ref<VocarySrv::VocarySrvHelper> openService(const std::u16string& connectionString)
{
    auto helper = com::make<VocarySrv::VocarySrvHelper>();
    helper->put_ConnectionString(connectionString);
    return helper;
}

inline com::Ref<VocarySrv::Volumes> systemVolumes()
{
    return com::make<VocarySrv::VocarySrvHelper>()->get_SystemVolumes();
}

} // namespace srvtest
