// Helpers shared by the tests of the text objects.
#pragma once

#include "KelbVocary/Errors.h"
#include "KelbVocary/Language.h"
#include "KelbVocary/Languages.h"
#include "KelbVocary/ThreadState.h"
#include "KelbVocary/VocaryOwner.h"
#include "KelbVocary/VocaryText.h"
#include "platform/com/Error.h"
#include "platform/com/testing/ErrorOf.h"
#include "platform/locale/LangID.h"

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace KelbVocary::test {

using com::testing::errorOf;

// Runs fn on a thread of its own, whose per-thread state (catalogue, system languages, id counter) starts
// clean, with the given system default language.
template <class Fn>
void onFreshThread(uint16_t systemLangID, Fn&& fn)
{
    locale::setSystemDefaultLangID(systemLangID);
    std::thread worker([&fn] { fn(); });
    worker.join();
    locale::resetLangIDs();
}

template <class Fn>
void onFreshThread(Fn&& fn)
{
    onFreshThread(0x0409, std::forward<Fn>(fn));
}

// A fresh catalogue language that belongs to no set.
inline com::Ref<Language> catalogueLanguage(int32_t langID)
{
    com::Ref<Language> l = com::make<Language>();
    l->SetStub(threadCatalogue().LangItem(langID));
    return l;
}

// A set holding the given languages in order; the first is the default.
inline com::Ref<Languages> setOf(std::initializer_list<int32_t> ids)
{
    com::Ref<Languages> set = com::make<Languages>();
    for (int32_t id : ids)
        set->Add(catalogueLanguage(id));
    return set;
}

inline std::string keyOf(const com::Ref<Language>& l) { return l ? com::toUtf8(l->get_Key()) : "-"; }

inline std::vector<std::string> keysOf(const com::Ref<Languages>& set)
{
    std::vector<std::string> keys;
    for (const com::Ref<Language>& l : set->snapshot())
        keys.push_back(keyOf(l));
    return keys;
}

// Records the events of the objects it listens to as one line each, such as "LanguageChanged L9 INSERT",
// "DefaultChanged L12 L9" or "Changed L9 Hello".
class EventLog {
public:
    void listen(Languages& set)
    {
        keep(set.DefaultChanged.connect([this](com::Ref<Language> d, com::Ref<Language> p) {
            lines.push_back("DefaultChanged " + keyOf(d) + " " + keyOf(p));
        }));
        keep(set.LanguageChanged.connect([this](com::Ref<Language> l, std::u16string m) {
            lines.push_back("LanguageChanged " + keyOf(l) + " " + com::toUtf8(m));
        }));
        keep(set.DataChanged.connect([this](com::Ref<Language> l, com::Variant v) {
            lines.push_back("DataChanged " + keyOf(l) + " " + com::toUtf8(v.toString()));
        }));
    }
    void listen(VocaryOwner& owner)
    {
        keep(owner.LanguageChanged.connect([this](com::Ref<Language> l, std::u16string m) {
            lines.push_back("LanguageChanged " + keyOf(l) + " " + com::toUtf8(m));
        }));
        keep(owner.DefaultChanged.connect([this](com::Ref<Language> d, com::Ref<Language> p) {
            lines.push_back("DefaultChanged " + keyOf(d) + " " + keyOf(p));
        }));
    }
    void listen(VocaryText& text)
    {
        keep(text.DefaultChanged.connect([this](com::Ref<Language> d, com::Ref<Language> p) {
            lines.push_back("DefaultChanged " + keyOf(d) + " " + keyOf(p));
        }));
        keep(text.LanguageChanged.connect([this](com::Ref<Language> l, std::u16string m) {
            lines.push_back("LanguageChanged " + keyOf(l) + " " + com::toUtf8(m));
        }));
        keep(text.Changed.connect([this](com::Ref<Language> l, std::u16string s) {
            lines.push_back("Changed " + keyOf(l) + " " + com::toUtf8(s));
        }));
    }

    std::vector<std::string> take() { return std::exchange(lines, {}); }

    std::vector<std::string> lines;

private:
    void keep(com::Connection c) { connections_.emplace_back(std::move(c)); }
    std::vector<com::ScopedConnection> connections_;
};

} // namespace KelbVocary::test
