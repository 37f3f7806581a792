// Language sets: lookup by the argument's type, the default language, and the events of each change.
#include "Support.h"

#include "platform/com/Dispatch.h"

#include <gtest/gtest.h>

namespace KelbVocary::test {
namespace {

using Lines = std::vector<std::string>;

TEST(Languages, NewSetIsEmptyWithoutDefault)
{
    // A new set has no members, Default 0 (no default LangID), no default Language, and
    // PreserveDefault already on.
    com::Ref<Languages> set = com::make<Languages>();
    EXPECT_EQ(set->get_Count(), 0);
    EXPECT_EQ(set->get_Default(), 0);
    EXPECT_FALSE(set->get_DefaultLanguage());
    EXPECT_TRUE(set->get_PreserveDefault());
}

// One lookup to try: the argument and the key Item must return, or "-" when Item must return null.
struct ItemCase {
    const char* what;
    com::Variant argument;
    const char* key;  // "-" for null
};

TEST(Languages, ItemGoesByTheArgumentsType)
{
    // English first, Basque ninth: position 9 and LangID 9 name different members.
    com::Ref<Languages> set = setOf({9, 7, 12, 1078, 1052, 1, 1067, 1068, 1069, 1059});
    // Item picks its lookup from the Variant type. UI1 is a 1-based position; I2, I4 and R8 are
    // LangIDs; text is a key compared without regard to letter case. Every other type, and every
    // miss, returns null rather than raising. The set has ten members, so position 9 (Basque,
    // L1069) and LangID 9 (English) name different members.
    const ItemCase cases[] = {
        {"UI1 is a position", com::Variant(uint8_t(9)), "L1069"},
        {"UI1 1 is the first member", com::Variant(uint8_t(1)), "L9"},
        {"UI1 0", com::Variant(uint8_t(0)), "-"},
        {"UI1 past the end", com::Variant(uint8_t(11)), "-"},
        {"I2 is a LangID", com::Variant(int16_t(9)), "L9"},
        {"I4 is a LangID", com::Variant(int32_t(9)), "L9"},
        {"R8 is a LangID", com::Variant(9.0), "L9"},
        {"text is a key", com::Variant(u"L9"), "L9"},
        {"keys ignore letter case", com::Variant(u"l1069"), "L1069"},
        {"a bare number text is no key", com::Variant(u"9"), "-"},
        {"1033 is not in the catalogue", com::Variant(int32_t(1033)), "-"},
        {"key of 1033", com::Variant(u"L1033"), "-"},
        {"language not in the set", com::Variant(int32_t(10)), "-"},
        {"Empty", com::Variant(), "-"},
        {"Null", com::Variant::null(), "-"},
        {"Boolean", com::Variant(true), "-"},
        {"missing", com::Variant::missing(), "-"},
    };
    for (const ItemCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case is checked both directly and through the late-bound default member
        // (DISPID_VALUE get) with the same argument.
        EXPECT_EQ(keyOf(set->Item(c.argument)), c.key);
        com::Args args{c.argument};
        EXPECT_EQ(keyOf(com::invoke(*set, typelib::DISPID_VALUE, typelib::Get, args).toObjectOf<Language>()), c.key);
    }
}

TEST(Languages, AddMakesCopiesAndTheFirstBecomesDefault)
{
    // A new set is empty, so the first language added also becomes its default.
    com::Ref<Languages> set = com::make<Languages>();
    EventLog log;
    log.listen(*set);

    com::Ref<Language> english = catalogueLanguage(9);
    english->LetData(com::Variant(u"Hello"));
    ASSERT_TRUE(set->Add(english));
    // The first member becomes the default without a DefaultChanged event, because there was no
    // previous default to report.
    EXPECT_EQ(log.take(), (Lines{"LanguageChanged L9 INSERT"})) << "no DefaultChanged for the first member";
    com::Ref<Language> member = set->Item(com::Variant(uint8_t(1)));
    // The set holds a copy of the caller's Language. The copy keeps the data, gets Index 1, points
    // back at the set, and is the set's default language.
    EXPECT_NE(member.get(), english.get()) << "the caller's object is never stored";
    EXPECT_EQ(member->GetData().toString(), u"Hello");
    EXPECT_TRUE(member->get_Default());
    EXPECT_EQ(member->get_Index(), 1);
    EXPECT_EQ(member->get_Languages().get(), set.get());
    EXPECT_EQ(set->get_Default(), 9);
    EXPECT_EQ(set->get_DefaultLanguage().get(), member.get());

    // A default flag on the caller's language is not taken.
    com::Ref<Language> german = catalogueLanguage(7);
    german->SetDefaultFlag(true);
    // A default flag on the caller's Language is ignored: adding German leaves English (9) as the
    // default.
    ASSERT_TRUE(set->Add(german));
    EXPECT_FALSE(set->ItemByID(7)->get_Default());
    EXPECT_EQ(set->get_Default(), 9);
    log.take();

    // Add refuses with false, and raises no event, in three cases: a LangID already present, a
    // null argument, or a Language without a catalogue entry. The count stays 2.
    EXPECT_FALSE(set->Add(catalogueLanguage(9))) << "already present";
    EXPECT_FALSE(set->Add(nullptr));
    EXPECT_FALSE(set->Add(com::make<Language>())) << "no catalogue entry";
    EXPECT_TRUE(log.take().empty());
    EXPECT_EQ(set->get_Count(), 2);
}

// One placement to try: the before and after arguments, and the key order expected, or an empty
// list when Add must refuse.
struct PlacementCase {
    const char* what;
    com::Variant before;
    com::Variant after;
    Lines order;  // empty: refused
};

TEST(Languages, AddPlacesBeforeOrAfterAKeyPositionOrLanguage)
{
    // Add takes at most one of before and after. Each may be a position, a key, or a Language of
    // any set, which is matched by its key. Giving both, a position past Count (3 in a set of 2),
    // or an unknown key makes Add return false with no event.
    const PlacementCase cases[] = {
        {"at the end", com::Variant::missing(), com::Variant::missing(), {"L9", "L7", "L12"}},
        {"before position 1", com::Variant(int32_t(1)), com::Variant::missing(), {"L12", "L9", "L7"}},
        {"after position 1", com::Variant::missing(), com::Variant(int32_t(1)), {"L9", "L12", "L7"}},
        {"before a key", com::Variant(u"L7"), com::Variant::missing(), {"L9", "L12", "L7"}},
        {"after a key", com::Variant::missing(), com::Variant(u"L7"), {"L9", "L7", "L12"}},
        {"before a language of another set", com::Variant(catalogueLanguage(7)), com::Variant::missing(),
         {"L9", "L12", "L7"}},
        {"both given", com::Variant(int32_t(1)), com::Variant(int32_t(1)), {}},
        {"position past the end", com::Variant(int32_t(3)), com::Variant::missing(), {}},
        {"unknown key", com::Variant(u"L10"), com::Variant::missing(), {}},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh set {9, 7}, so the cases cannot affect each other.
        com::Ref<Languages> set = setOf({9, 7});
        EventLog log;
        log.listen(*set);
        const bool added = set->Add(catalogueLanguage(12), c.before, c.after);
        if (c.order.empty()) {
            EXPECT_FALSE(added);
            EXPECT_TRUE(log.take().empty());
            EXPECT_EQ(keysOf(set), (Lines{"L9", "L7"}));
            continue;
        }
        EXPECT_TRUE(added);
        EXPECT_EQ(keysOf(set), c.order);
        EXPECT_EQ(log.take(), (Lines{"LanguageChanged L12 INSERT"}));
        // After an insertion every member is renumbered, so each Index again equals its 1-based
        // position.
        for (uint8_t i = 1; i <= set->get_Count(); ++i)
            EXPECT_EQ(set->ItemAt(i)->get_Index(), i);
    }
}

TEST(Languages, RemoveRefusesThePreservedDefault)
{
    com::Ref<Languages> set = setOf({9, 7, 12});
    EventLog log;
    log.listen(*set);

    // PreserveDefault is on, so the set refuses to remove its default (9). It also refuses a
    // LangID it lacks and position 4 of 3, in each case without an event.
    EXPECT_FALSE(set->Remove(com::Variant(int32_t(9))));
    EXPECT_FALSE(set->Remove(com::Variant(int32_t(10)))) << "not a member";
    EXPECT_FALSE(set->Remove(com::Variant(uint8_t(4))));
    EXPECT_TRUE(log.take().empty());

    com::Ref<Language> german = set->ItemByID(7);
    ASSERT_TRUE(set->Remove(com::Variant(u"L7")));
    EXPECT_EQ(log.take(), (Lines{"LanguageChanged L7 DELETE"}));
    EXPECT_EQ(keysOf(set), (Lines{"L9", "L12"}));
    EXPECT_EQ(set->ItemByID(12)->get_Index(), 2);
    // The removed member is detached: Index 0 and no set. It is still alive, because the test
    // holds a reference to it.
    EXPECT_EQ(german->get_Index(), 0) << "a removed member is in no set";
    EXPECT_FALSE(german->get_Languages());

    // A language of another set removes the member with its key; the event names the language passed in.
    com::Ref<Language> french = catalogueLanguage(12);
    const Language* seen = nullptr;
    com::ScopedConnection c =
        set->LanguageChanged.connect([&seen](com::Ref<Language> l, std::u16string) { seen = l.get(); });
    // A Language from another set removes the member that has its key (L12). The event hands
    // subscribers the object passed in, not the member removed.
    ASSERT_TRUE(set->Remove(com::Variant(french)));
    EXPECT_EQ(seen, french.get());
    EXPECT_EQ(keysOf(set), (Lines{"L9"}));
}

TEST(Languages, RemovingTheDefaultLeavesNoDefault)
{
    com::Ref<Languages> set = setOf({9, 7});
    // With PreserveDefault off, the default language may be removed.
    set->put_PreserveDefault(false);
    EventLog log;
    log.listen(*set);
    com::Ref<Language> english = set->ItemByID(9);

    ASSERT_TRUE(set->Remove(com::Variant(int32_t(9))));
    EXPECT_EQ(log.take(), (Lines{"LanguageChanged L9 DELETE"}));
    // The set never names a default it does not hold.
    EXPECT_EQ(set->get_Default(), 0);
    EXPECT_FALSE(set->get_DefaultLanguage());

    // Putting it back does not make it the default again by itself, and setting the default reports no
    // previous one.
    ASSERT_TRUE(set->Add(english));
    // L7 is still in the set, so English comes back as a second member rather than the first, and
    // it does not become the default.
    EXPECT_EQ(set->get_Default(), 0);
    set->put_Default(com::Variant(int32_t(9)));
    // With no previous default, the previous-default argument of DefaultChanged is null, shown as
    // "-".
    EXPECT_EQ(log.take(), (Lines{"LanguageChanged L9 INSERT", "DefaultChanged L9 -"}));
    EXPECT_TRUE(set->ItemByID(9)->get_Default());
}

// One argument to give the Default property: the events expected and the LangID the default must
// then have.
struct DefaultCase {
    const char* what;
    com::Variant argument;
    Lines events;
    int32_t result;
};

TEST(Languages, DefaultTakesAMemberByAnyLookup)
{
    // Default accepts any argument that Item accepts. Naming the current default raises nothing. A
    // non-member, or 1033 (an id not in the catalogue), is ignored without error, and 9 stays the
    // default.
    const DefaultCase cases[] = {
        {"LangID", com::Variant(int32_t(12)), {"DefaultChanged L12 L9"}, 12},
        {"key", com::Variant(u"L12"), {"DefaultChanged L12 L9"}, 12},
        {"position", com::Variant(uint8_t(2)), {"DefaultChanged L12 L9"}, 12},
        {"language of another set", com::Variant(catalogueLanguage(12)), {"DefaultChanged L12 L9"}, 12},
        {"the default already", com::Variant(int32_t(9)), {}, 9},
        {"not a member", com::Variant(int32_t(7)), {}, 9},
        {"1033", com::Variant(int32_t(1033)), {}, 9},
    };
    for (const DefaultCase& c : cases) {
        SCOPED_TRACE(c.what);
        com::Ref<Languages> set = setOf({9, 12});
        EventLog log;
        log.listen(*set);
        // The Default property is written late bound, through putProperty.
        com::putProperty(*set, u"Default", c.argument);
        EXPECT_EQ(log.take(), c.events);
        EXPECT_EQ(com::getProperty(*set, u"Default").toI4(), c.result);
        EXPECT_EQ(set->get_DefaultLanguage()->get_LangID(), c.result);
        // The member flags follow the set's default, so exactly one member is flagged.
        EXPECT_EQ(set->ItemByID(9)->get_Default(), c.result == 9);
        EXPECT_EQ(set->ItemByID(12)->get_Default(), c.result == 12);
    }
}

TEST(Languages, MemberDefaultFlag)
{
    // The member's own default flag can differ from the set's default: clearing the flag on
    // English leaves the set's Default at 9. Setting it again on the current default restores the
    // flag with no event. Setting it on French moves the set's default, raises DefaultChanged, and
    // clears English's flag.
    com::Ref<Languages> set = setOf({9, 12});
    EventLog log;
    log.listen(*set);
    com::Ref<Language> english = set->ItemByID(9);

    // Clearing the flag leaves the set's default alone.
    english->put_Default(false);
    EXPECT_FALSE(english->get_Default());
    EXPECT_EQ(set->get_Default(), 9);
    // Setting it again on the default raises nothing but sets the flag.
    english->put_Default(true);
    EXPECT_TRUE(english->get_Default());
    EXPECT_TRUE(log.take().empty());

    set->ItemByID(12)->put_Default(true);
    EXPECT_EQ(log.take(), (Lines{"DefaultChanged L12 L9"}));
    EXPECT_FALSE(english->get_Default());
}

TEST(Languages, AMemberWithoutEntryMatchesNothing)
{
    // Assigning an entry-less Language to the German member leaves that member in the set without
    // a key.
    com::Ref<Languages> set = setOf({9, 7});
    // Assign takes the entry of its argument, even none.
    set->ItemByID(7)->Assign(com::make<Language>(), false);
    EXPECT_EQ(set->get_Count(), 2);
    EXPECT_EQ(keyOf(set->Item(com::Variant(u"L9"))), "L9");
    // Such a member matches no lookup, so LangID 7 is free again: Item returns null, Remove fails,
    // and Add of German succeeds.
    EXPECT_FALSE(set->Item(com::Variant(int32_t(7))));
    EXPECT_FALSE(set->Remove(com::Variant(int32_t(7))));
    EXPECT_TRUE(set->Add(catalogueLanguage(7)));
}

TEST(Languages, LateBoundSubscribersHearEveryEventByItsDispatchId)
{
    com::Ref<Languages> set = setOf({9});
    Lines heard;
    // The event hub gives late-bound subscribers every event as a dispatch id and its argument
    // list. The expected lines show DefaultChanged as 1, LanguageChanged as 2 and DataChanged as
    // 3.
    com::ScopedConnection c = set->eventHub().connect([&heard](int32_t dispid, std::vector<com::Variant>& args) {
        std::string line = std::to_string(dispid);
        for (const com::Variant& a : args)
            line += " " + (a.isObject() ? keyOf(a.toObjectOf<Language>()) : com::toUtf8(a.toString()));
        heard.push_back(line);
    });
    set->Add(catalogueLanguage(7));
    set->put_Default(com::Variant(int32_t(7)));
    set->ItemByID(9)->LetData(com::Variant(u"Hello"));
    EXPECT_EQ(heard, (Lines{"2 L7 INSERT", "1 L7 L9", "3 L9 Hello"}));
}

TEST(Languages, MemberDataChangesAreAnnounced)
{
    com::Ref<Languages> set = setOf({9, 12});
    EventLog log;
    log.listen(*set);
    set->ItemByID(12)->LetData(com::Variant(u"Bonjour"));
    // Calling the set's DataChanged method late bound raises the same event that LetData on a
    // member raises.
    com::callMethod(*set, u"DataChanged", {com::Variant(set->ItemByID(9)), com::Variant(u"direct")});
    EXPECT_EQ(log.take(), (Lines{"DataChanged L12 Bonjour", "DataChanged L9 direct"}));
}

TEST(Languages, AssignKeepsSharedMembersAndAnnouncesEachStep)
{
    com::Ref<Languages> source = setOf({12, 7});
    source->ItemByID(12)->LetData(com::Variant(u"Bonjour"));
    com::Ref<Languages> target = setOf({9, 12});
    com::Ref<Language> french = target->ItemByID(12);
    EventLog log;
    log.listen(*target);

    // Assign brings the target in line with the source in a fixed order. First the shared member's
    // data is updated (DataChanged). Then the new member is inserted, the default moves to the
    // source's default (12), and last the other members are removed. English can be removed only
    // because it is no longer the default.
    EXPECT_TRUE(target->Assign(source));
    EXPECT_EQ(log.take(), (Lines{"DataChanged L12 Bonjour", "LanguageChanged L7 INSERT", "DefaultChanged L12 L9",
                                 "LanguageChanged L9 DELETE"}));
    EXPECT_EQ(keysOf(target), (Lines{"L12", "L7"}));
    // The shared member stays the same object, so references held by subscribers still point at
    // live members.
    EXPECT_EQ(target->ItemByID(12).get(), french.get()) << "listeners keep valid members";
    EXPECT_EQ(french->GetData().toString(), u"Bonjour");
    EXPECT_EQ(target->get_Default(), 12);
}

TEST(Languages, AssignFromAnEmptySetKeepsThePreservedDefault)
{
    com::Ref<Languages> target = setOf({9, 12, 7});
    // Assigning from an empty set, PreserveDefault keeps the default, English, and only English.
    EXPECT_TRUE(target->Assign(com::make<Languages>()));
    EXPECT_EQ(keysOf(target), (Lines{"L9"}));
    EXPECT_EQ(target->get_Default(), 9);

    target->put_PreserveDefault(false);
    // With PreserveDefault off, the same Assign empties the set and clears the default.
    EXPECT_TRUE(target->Assign(com::make<Languages>()));
    EXPECT_EQ(target->get_Count(), 0);
    EXPECT_EQ(target->get_Default(), 0);
    EXPECT_FALSE(target->get_DefaultLanguage());

    // A null source raises ObjectNotSet (91).
    EXPECT_EQ(errorOf([&] { target->Assign(nullptr); }), ObjectNotSet);
}

TEST(Languages, CloneCopiesMembersDataAndDefault)
{
    com::Ref<Languages> set = setOf({9, 12, 7});
    set->put_Default(com::Variant(int32_t(7)));
    set->put_PreserveDefault(false);
    set->ItemByID(12)->LetData(com::Variant(u"Bonjour"));

    // Clone copies the members in order, their data and the default, into new member objects.
    // PreserveDefault is not copied: the copy has the initial value, true, although the original's
    // was off.
    com::Ref<Languages> copy = com::callMethod(*set, u"Clone").toObjectOf<Languages>();
    ASSERT_TRUE(copy);
    EXPECT_EQ(keysOf(copy), (Lines{"L9", "L12", "L7"}));
    EXPECT_EQ(copy->get_Default(), 7);
    EXPECT_TRUE(copy->ItemByID(7)->get_Default());
    EXPECT_FALSE(copy->ItemByID(9)->get_Default());
    EXPECT_EQ(copy->ItemByID(12)->GetData().toString(), u"Bonjour");
    EXPECT_NE(copy->ItemByID(12).get(), set->ItemByID(12).get());
    EXPECT_TRUE(copy->get_PreserveDefault());
}

TEST(Languages, EnumerationFollowsOrder)
{
    com::Ref<Languages> set = setOf({1078, 9, 7});
    com::Ref<com::Enumerator> e = com::getProperty(*set, u"NewEnum").toObjectOf<com::Enumerator>();
    ASSERT_TRUE(e);
    Lines keys;
    com::Variant item;
    // The enumerator yields members in set order, not in LangID order.
    while (e->Next(item))
        keys.push_back(keyOf(item.toObjectOf<Language>()));
    EXPECT_EQ(keys, (Lines{"L1078", "L9", "L7"}));
    // Count is a UI1 Variant when read late bound.
    EXPECT_EQ(com::getProperty(*set, u"Count").type(), com::VarType::UI1);
}

TEST(Languages, HandlersMayChangeTheSetWhileItAnnounces)
{
    // While Assign announces, a handler removes the member that Assign would remove next and adds another.
    com::Ref<Languages> target = setOf({9, 12, 7, 10});
    // Trace with PreserveDefault off: Assign keeps 12 and inserts 16. Its INSERT event runs the
    // handler once, which removes 7 and adds 29. Assign then makes 12 the default and removes 9
    // and 10, skipping 7 because it is already gone. Assign decided what to remove before the
    // handler added 29, so 29 stays.
    target->put_PreserveDefault(false);
    com::Ref<Languages> source = setOf({12, 16});
    bool once = false;
    com::ScopedConnection c = target->LanguageChanged.connect([&](com::Ref<Language>, std::u16string method) {
        if (method != u"INSERT" || once)
            return;
        once = true;
        target->Remove(com::Variant(int32_t(7)));
        target->Add(catalogueLanguage(29));
    });
    EXPECT_TRUE(target->Assign(source));
    // Swedish came from the handler, after Assign took its notes, so it stays.
    EXPECT_EQ(keysOf(target), (Lines{"L12", "L16", "L29"}));
    // The handler's changes must leave the positions consistent.
    for (uint8_t i = 1; i <= target->get_Count(); ++i)
        EXPECT_EQ(target->ItemAt(i)->get_Index(), i);

    // A handler may drop the last reference to the set that raises.
    com::Ref<Languages> doomed = setOf({9});
    // The handler drops the last reference to the set while it is raising. Add must still return
    // true.
    com::ScopedConnection d = doomed->LanguageChanged.connect([&doomed](com::Ref<Language>, std::u16string) {
        doomed.reset();
    });
    EXPECT_TRUE(doomed->Add(catalogueLanguage(7)));
    EXPECT_FALSE(doomed);
}

} // namespace
} // namespace KelbVocary::test
