// Generated volumes for the benchmarks of the volume service: strings as a form's strings look (a few words,
// some letters outside ASCII, now and then two lines), translated into a few languages.
#pragma once

#include "KelbVocary/Languages.h"
#include "KelbVocary/ThreadState.h"
#include "KelbVocary/VocaryText.h"
#include "VocarySrv/TranslateString.h"
#include "VocarySrv/TranslationTable.h"
#include "VocarySrv/VocarySrvHelper.h"
#include "VocarySrv/Volume.h"
#include "platform/com/Error.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace bench {

// Connects the calling thread's service to the project database at database.
inline void connectTo(const std::filesystem::path& database)
{
    com::make<VocarySrv::VocarySrvHelper>()->put_ConnectionString(u"Data Source=" + com::fromUtf8(database.string()) +
                                                                  u";");
}

inline constexpr int32_t kSampleLanguages[] = {9, 7, 12};  // English, German, French

inline std::u16string sampleNativeString(int v, int s)
{
    static const char* const kVerbs[] = {"Open", "Save", "Close", "Print", "Delete", "Rename", "Export", "Find"};
    static const char* const kNouns[] = {"document", "folder", "window", "record", "page", "picture"};
    return com::fromUtf8(std::string(kVerbs[s % 8]) + " the " + kNouns[s % 6] + " " + std::to_string(s) +
                         " of part " + std::to_string(v));
}

inline std::u16string sampleTranslation(int32_t langID, int v, int s)
{
    static const char* const kWords[] = {"\xC3\x96" "ffnen", "Speichern", "Schlie\xC3\x9F" "en", "Fen\xC3\xAA" "tre",
                                         "Dossier", "Imprimer", "Cerrar", "Finestra"};
    std::string text = std::string(kWords[(s + langID) % 8]) + " " + std::to_string(s) + " / " + std::to_string(v) +
                       " (" + std::to_string(langID) + ")";
    if (s % 50 == 0)
        text += "\r\nzweite Zeile";
    return com::fromUtf8(text);
}

// Volume number v ("Part v") with the languages and `strings` strings translated into each, not stored
// anywhere.
inline com::Ref<VocarySrv::Volume> makeSampleVolume(int v, int strings,
                                                   std::span<const int32_t> langIDs = kSampleLanguages)
{
    auto volume = com::make<VocarySrv::Volume>();
    volume->put_Name(u"Part " + com::fromUtf8(std::to_string(v)));
    com::Ref<KelbVocary::Languages> languages = volume->get_VocaryOwner()->get_Languages();
    for (int32_t id : langIDs)
        languages->Add(KelbVocary::SystemLanguages()->ItemByID(id));
    com::Ref<VocarySrv::TranslationTable> table = volume->get_TranslationTable();
    for (int s = 0; s < strings; ++s) {
        auto string = com::make<VocarySrv::TranslateString>();
        string->put_NativeString(sampleNativeString(v, s));
        table->Add(string);
        for (int32_t id : langIDs)
            string->get_VocaryText()->put_Text(com::Variant(id), sampleTranslation(id, v, s));
    }
    return volume;
}

} // namespace bench
