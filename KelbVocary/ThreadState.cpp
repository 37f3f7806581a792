/*
 * Builds each thread's library state lazily through thread-local pointers. The catalogue is made
 * on first use, and on first need a start-up bundle is built from it: the helper, the set of
 * system languages and the system default. The counter behind unique ids also lives here. No lock
 * is taken, because each piece lives on one thread only.
 */
#include "KelbVocary/ThreadState.h"

#include "KelbVocary/KelbVocaryHelper.h"
#include "KelbVocary/LangStubs.h"
#include "KelbVocary/Language.h"
#include "KelbVocary/Languages.h"
#include "platform/com/Error.h"
#include "platform/locale/LangID.h"

#include <cstdint>
#include <limits>
#include <memory>

namespace KelbVocary {

namespace {

struct StartUp {
    com::Ref<KelbVocaryHelper> helper;
    com::Ref<Languages> systemLanguages;
    com::Ref<Language> systemDefaultLanguage;
};

thread_local std::unique_ptr<LangStubs> tCatalogue;
thread_local std::unique_ptr<StartUp> tStartUp;
thread_local int32_t tCounter = 0;

StartUp makeStartUp()
{
    StartUp s;
    s.helper = com::make<KelbVocaryHelper>();
    s.systemLanguages = com::make<Languages>();
    const int32_t systemID = locale::systemDefaultLangID();
    const LangStubs& catalogue = threadCatalogue();
    // Positions run from 1. Each Add inserts a copy, so made itself stays out of the set, and the
    // first copy becomes the set's default.
    for (uint8_t position = 1; position <= catalogue.Count(); ++position) {
        com::Ref<Language> made = com::make<Language>();
        made->SetStub(catalogue.IndexItem(position));
        s.systemLanguages->Add(made);
        const int32_t id = made->get_LangID();
        // Entries with a primary id only stand for every country variant; a later match wins.
        if (id == systemID || id == (systemID & 0x3FF)) {
            s.systemDefaultLanguage = made;
            // The id is passed as a 32-bit value, so Item takes it as a LangID rather than a
            // position. Example: for system id 0x0409, an entry of 0x0409 or of its primary part
            // 0x09 matches.
            s.systemLanguages->put_Default(com::Variant(id));
        }
    }
    return s;
}

StartUp& startUp()
{
    if (!tStartUp)
        tStartUp = std::make_unique<StartUp>(makeStartUp());
    return *tStartUp;
}

} // namespace

const LangStubs& threadCatalogue()
{
    if (!tCatalogue)
        tCatalogue = std::make_unique<LangStubs>();
    return *tCatalogue;
}

com::Ref<Languages> SystemLanguages() { return startUp().systemLanguages; }

com::Ref<Language> SystemDefaultLanguage() { return startUp().systemDefaultLanguage; }

com::Ref<KelbVocaryHelper> GetVocaryHelper() { return startUp().helper; }

int32_t NewUniqueNumber()
{
    // The check comes before the increment, so the largest value is still handed out once; only
    // the call after it raises.
    if (tCounter == std::numeric_limits<int32_t>::max())
        com::raise(com::err::Overflow, u"Overflow");
    return ++tCounter;
}

std::u16string UniqueIDText(int32_t number)
{
    return u"vcy__" + com::fromUtf8(std::to_string(number));
}

std::u16string NewUniqueID()
{
    return UniqueIDText(NewUniqueNumber());
}

} // namespace KelbVocary
