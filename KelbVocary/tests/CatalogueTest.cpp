// The language catalogue and the catalogue properties of a Language.
#include "Support.h"

#include "KelbVocary/LangStubs.h"
#include "interfaces/KelbVocary.h"
#include "platform/com/Dispatch.h"

#include <gtest/gtest.h>

#include <set>

namespace KelbVocary::test {
namespace {

struct EntryCase {
    int32_t langID;
    const char16_t* id;
    const char16_t* key;
    const char16_t* name;
    const char16_t* alias;
    bool rightToLeft;
};

// Primary-only ids get two hexadecimal digits, full ids four.
constexpr EntryCase kEntries[] = {
    {9, u"09", u"L9", u"English", u"en", false},
    {39, u"27", u"L39", u"Lithuanian", u"lt", false},
    {62, u"3E", u"L62", u"Malay", u"ms", false},
    {1, u"01", u"L1", u"Arabic", u"ar", true},
    {32, u"20", u"L32", u"Urdu", u"ur", true},
    {1037, u"040D", u"L1037", u"Hebrew", u"he", true},
    {1078, u"0436", u"L1078", u"Afrikaans", u"af", false},
    {2052, u"0804", u"L2052", u"Chinese (Simplified)", u"zh", false},
    {1028, u"0404", u"L1028", u"Chinese (Traditional)", u"zh", false},
    {3098, u"0C1A", u"L3098", u"Serbian (Cyrillic)", u"sr", false},
    {2115, u"0843", u"L2115", u"Uzbek (Cyrillic)", u"uz", false},
    {1071, u"042F", u"L1071", u"FYRO Macedonian", u"mk", false},
};

TEST(Catalogue, EntriesCarryIdKeyNameAliasAndDirection)
{
    // Both lookups must lead to one shared entry: LangItem reads a stub by LangID, and KeyItem,
    // given that stub's own key, must return the very same stub object (compared as StubRef), not
    // an equal copy.
    const LangStubs catalogue;
    for (const EntryCase& c : kEntries) {
        SCOPED_TRACE(c.langID);
        StubRef stub = catalogue.LangItem(c.langID);
        EXPECT_EQ(stub->LangID, c.langID);
        EXPECT_EQ(stub->ID, c.id);
        EXPECT_EQ(stub->Key, c.key);
        EXPECT_EQ(stub->LangName, c.name);
        EXPECT_EQ(stub->Alias, c.alias);
        EXPECT_EQ(stub->RightToLeft, c.rightToLeft);
        EXPECT_EQ(catalogue.KeyItem(c.key), stub);

        // The same values through a Language, by late binding too.
        com::Ref<Language> l = catalogueLanguage(c.langID);
        // The same row is then read through a Language built from the entry, so a Language must
        // report exactly what its catalogue entry holds.
        EXPECT_EQ(l->get_ID(), c.id);
        EXPECT_EQ(com::getProperty(*l, u"Key").toString(), c.key);
        com::Args none;
        // A get of DISPID_VALUE with no arguments reads the Language's default member, and that
        // member is the alias: a late-bound caller using the object as a plain value gets "en",
        // "lt" and so on.
        EXPECT_EQ(com::invoke(*l, typelib::DISPID_VALUE, typelib::Get, none).toString(), c.alias);
        EXPECT_EQ(com::getProperty(*l, u"RightToLeft").toBool(), c.rightToLeft);
        EXPECT_EQ(com::getProperty(*l, u"LangID").toI4(), c.langID);
    }
}

TEST(Catalogue, HoldsSixtySevenUniqueLanguagesInTableOrder)
{
    const LangStubs catalogue;
    // Positions are 1-based, so the valid range of IndexItem is 1 to 67; the three probes pin the
    // first, an inner and the last place of the table order.
    ASSERT_EQ(catalogue.Count(), 67);
    EXPECT_EQ(catalogue.IndexItem(1)->LangName, u"Afrikaans");
    EXPECT_EQ(catalogue.IndexItem(18)->LangName, u"English");
    EXPECT_EQ(catalogue.IndexItem(67)->LangName, u"Vietnamese");

    std::set<std::u16string> keys;
    std::set<std::u16string> rightToLeft;
    int primaryOnly = 0;
    // A uint8_t counter is enough only because Count is 67 here.
    for (uint8_t i = 1; i <= catalogue.Count(); ++i) {
        StubRef s = catalogue.IndexItem(i);
        keys.insert(s->Key);
        EXPECT_FALSE(s->Alias.empty()) << i;
        if (s->RightToLeft)
            rightToLeft.insert(s->LangName);
        if (s->LangID < 0x400)
            ++primaryOnly;
    }
    // 67 distinct keys over 67 entries means no two entries share a key, even where aliases repeat
    // (both Chinese rows carry "zh").
    EXPECT_EQ(keys.size(), 67u);
    // An id below 0x400 is counted as primary-only, the kind written with two hex digits (9 as
    // "09"); the catalogue holds 14 of them.
    EXPECT_EQ(primaryOnly, 14);
    EXPECT_EQ(rightToLeft, (std::set<std::u16string>{u"Arabic", u"Farsi", u"Hebrew", u"Urdu"}));
}

TEST(Catalogue, LookupsOutsideTheCatalogueFail)
{
    // The two kinds of miss raise different errors: an unknown id or key gives InvalidArgument,
    // while a position outside 1..Count gives SubscriptOutOfRange, as 0 and 68 show.
    const LangStubs catalogue;
    // English is listed by its primary id only.
    EXPECT_EQ(errorOf([&] { catalogue.LangItem(1033); }), com::err::InvalidArgument);
    // English is keyed "L9", so the key built from the full id 1033 is unknown as well.
    EXPECT_EQ(errorOf([&] { catalogue.KeyItem(u"L1033"); }), com::err::InvalidArgument);
    EXPECT_EQ(errorOf([&] { catalogue.IndexItem(0); }), com::err::SubscriptOutOfRange);
    EXPECT_EQ(errorOf([&] { catalogue.IndexItem(68); }), com::err::SubscriptOutOfRange);
}

TEST(Catalogue, AddRefusesABlankAlias)
{
    // The Empty tag gives a catalogue with no entries, so the outcome of Add is seen on its own.
    LangStubs catalogue{LangStubs::Empty{}};
    try {
        catalogue.Add(1033, u"English (United States)", u"", false);
        FAIL() << "a blank alias was accepted";
    } catch (const com::Error& e) {
        // The refusal is a com::Error carrying number 10, the source "KelbVocary.LangStubs.Add"
        // and the description "Alias blank".
        EXPECT_EQ(e.number(), 10);
        EXPECT_EQ(e.source(), u"KelbVocary.LangStubs.Add");
        EXPECT_EQ(e.description(), u"Alias blank");
    }
    // The failed Add left nothing behind.
    EXPECT_EQ(catalogue.Count(), 0);
    catalogue.Add(1033, u"English (United States)", u"en", false);
    // A full id is written as four hex digits: 1033 is 0x409, so the ID reads "0409".
    EXPECT_EQ(catalogue.KeyItem(u"L1033")->ID, u"0409");
}

TEST(Catalogue, NamesAndCodePagesComeFromTheLocaleService)
{
    // NativeName and CodePage are not in the table; each is asked of the locale service.
    const LangStubs catalogue;
    EXPECT_EQ(catalogue.LangItem(7)->NativeName, u"Deutsch");
    EXPECT_EQ(catalogue.LangItem(9)->CodePage, u"1252");
    EXPECT_EQ(catalogue.LangItem(1049)->CodePage, u"1251");
    EXPECT_EQ(catalogue.LangItem(1041)->CodePage, u"932");
    // Written in Unicode only: the locale service gives 0.
    EXPECT_EQ(catalogue.LangItem(1081)->CodePage, u"0");
    // Every native name the locale service gives stays within 49 UTF-16 units.
    for (uint8_t i = 1; i <= catalogue.Count(); ++i)
        EXPECT_LE(catalogue.IndexItem(i)->NativeName.size(), 49u);
}

TEST(Language, CataloguePropertiesNeedAnEntry)
{
    // A default-built Language has no entry and no set: Index 0, no default flag, no Languages.
    com::Ref<Language> l = com::make<Language>();
    EXPECT_EQ(l->get_Index(), 0);
    EXPECT_FALSE(l->get_Default());
    EXPECT_FALSE(l->get_Languages());
    // Each catalogue property raises ObjectNotSet (91) while there is no entry.
    for (const char16_t* name : {u"ID", u"LangID", u"CodePage", u"Name", u"NativeName", u"Alias", u"RightToLeft", u"Key"})
        EXPECT_EQ(errorOf([&] { com::getProperty(*l, name); }), ObjectNotSet) << com::toUtf8(name);

    // Assign gives the Language entry 12; with false it leaves the default flag alone, and Name
    // then reads "French".
    l->Assign(catalogueLanguage(12), false);
    EXPECT_EQ(l->get_Name(), u"French");
}

TEST(Language, CloneCopiesTheDataValueOnlyWhenAsked)
{
    com::Ref<Language> l = catalogueLanguage(9);
    l->SetDefaultFlag(true);
    l->LetData(com::Variant(u"Hello"));

    // Clone(false) copies the entry and the default flag but leaves the data empty; like any clone
    // it belongs to no set.
    com::Ref<Language> bare = l->Clone(false);
    EXPECT_TRUE(bare->GetData().isEmpty());
    EXPECT_TRUE(bare->get_Default());
    EXPECT_EQ(bare->get_Key(), u"L9");
    EXPECT_FALSE(bare->get_Languages());

    // Late bound, the flag is passed by reference.
    com::Variant withData(true);
    // Late bound, Clone's flag arrives as a by-reference Variant that the call has to read
    // through; true copies the data too.
    com::Ref<Language> full =
        com::callMethod(*l, u"Clone", {com::Variant::byRef(&withData)}).toObjectOf<Language>();
    ASSERT_TRUE(full);
    EXPECT_EQ(full->GetData().toString(), u"Hello");

    // An object value travels by reference.
    com::Ref<Languages> payload = com::make<Languages>();
    l->SetData(payload);
    // An object data value is shared, not copied: the clone's data is the same Languages object,
    // compared by identity.
    EXPECT_EQ(l->Clone(true)->GetData().obj().get(), payload.get());
}

TEST(Language, AssignTakesEntryAndDataButNotPlace)
{
    // The target is the second member of a set {9, 7}, so the test can check that Assign keeps its
    // place.
    com::Ref<Languages> set = setOf({9, 7});
    com::Ref<Language> source = catalogueLanguage(12);
    source->LetData(com::Variant(u"Bonjour"));
    source->SetDefaultFlag(true);

    EventLog log;
    log.listen(*set);
    com::Ref<Language> german = set->ItemByID(7);
    // Assign takes key and data from the source but keeps Index 2, and with false it leaves the
    // member's default flag off even though the source's flag is on.
    german->Assign(source, false);
    EXPECT_EQ(german->get_Key(), u"L12");
    EXPECT_EQ(german->GetData().toString(), u"Bonjour");
    EXPECT_EQ(german->get_Index(), 2);
    EXPECT_FALSE(german->get_Default());
    // Changing the data through Assign raises no DataChanged, unlike LetData.
    EXPECT_TRUE(log.take().empty()) << "Assign raises no data notification";

    // With the default: through the Default property, so the set hears of it.
    german->Assign(source, true);
    // With true the flag is set through the Default property, so the set hears DefaultChanged. The
    // member now carries key L12, so the event reads "L12 L9" with English as the previous
    // default.
    EXPECT_TRUE(german->get_Default());
    EXPECT_EQ(log.take(), (std::vector<std::string>{"DefaultChanged L12 L9"}));
}

} // namespace
} // namespace KelbVocary::test
