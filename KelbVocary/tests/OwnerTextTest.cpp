// Owners relay their set's events; texts keep their sets in step with their owner and announce text changes.
// Every test runs on a fresh thread whose system default language is English (United States).
#include "Support.h"

#include "platform/com/Dispatch.h"

#include <gtest/gtest.h>

namespace KelbVocary::test {
namespace {

using Lines = std::vector<std::string>;

// An owner holding the given languages in order; the first is the default.
com::Ref<VocaryOwner> ownerOf(std::initializer_list<int32_t> ids)
{
    // A new owner starts with the thread's system default language. PreserveDefault is turned off
    // so that Assign can drop that language when ids lack it, and is then turned back on. Assign
    // makes the first of ids the default, because setOf makes it the default of the source set.
    com::Ref<VocaryOwner> owner = com::make<VocaryOwner>();
    com::Ref<Languages> set = owner->get_Languages();
    set->put_PreserveDefault(false);
    set->Assign(setOf(ids));
    set->put_PreserveDefault(true);
    return owner;
}

com::Ref<VocaryText> boundText(const com::Ref<VocaryOwner>& owner)
{
    // A text made empty and then bound, so it takes the owner's languages and default.
    com::Ref<VocaryText> text = com::make<VocaryText>();
    text->putref_VocaryOwner(owner);
    return text;
}

TEST(VocaryOwner, StartsWithTheSystemDefaultLanguage)
{
    // On a thread whose default is 0x0409, the owner holds L9 alone: the catalogue lists English
    // by its primary id 9 only.
    onFreshThread(0x0409, [] {
        com::Ref<VocaryOwner> owner = com::make<VocaryOwner>();
        EXPECT_EQ(keysOf(owner->get_Languages()), (Lines{"L9"}));
        EXPECT_EQ(owner->get_Default(), 9);
        EXPECT_EQ(owner->get_DefaultLanguage()->get_Name(), u"English");
    });
}

TEST(VocaryOwner, RelaysLanguageAndDefaultChangesButNotData)
{
    onFreshThread([] {
        com::Ref<VocaryOwner> owner = ownerOf({9, 7});
        EventLog log;
        log.listen(*owner);
        owner->get_Languages()->Add(catalogueLanguage(12));
        owner->put_Default(7);
        owner->put_Default(1033);  // not a member: nothing
        owner->get_Languages()->ItemByID(7)->LetData(com::Variant(u"ignored"));
        owner->get_Languages()->Remove(com::Variant(int32_t(12)));
        EXPECT_EQ(log.take(), (Lines{"LanguageChanged L12 INSERT", "DefaultChanged L7 L9", "LanguageChanged L12 DELETE"}));

        // Late bound, DefaultChanged raises the event.
        com::callMethod(*owner, u"DefaultChanged",
                        {com::Variant(owner->get_Languages()->ItemByID(9)), com::Variant(owner->get_DefaultLanguage())});
        // Calling DefaultChanged late bound raises the event with the given arguments but leaves
        // the owner's Default at 7.
        EXPECT_EQ(log.take(), (Lines{"DefaultChanged L9 L7"}));
        EXPECT_EQ(com::getProperty(*owner, u"Default").toI4(), 7);
    });
}

TEST(VocaryText, NewTextHoldsNothing)
{
    onFreshThread([] {
        // An unbound text has an empty set. Reading by key returns empty text. Reading without an
        // index raises 91 because there is no default. Writing raises 91 because the set lacks the
        // language. Clone and binding to null raise 91, and nothing is added.
        com::Ref<VocaryText> text = com::make<VocaryText>();
        EXPECT_EQ(text->get_Count(), 0);
        EXPECT_FALSE(text->get_VocaryOwner());
        EXPECT_EQ(text->get_Text(com::Variant(u"L9")), u"");
        EXPECT_EQ(errorOf([&] { text->get_Text(); }), ObjectNotSet);
        EXPECT_EQ(errorOf([&] { text->put_Text(com::Variant(u"L9"), u"Hello"); }), ObjectNotSet);
        EXPECT_EQ(errorOf([&] { text->Clone(); }), ObjectNotSet);
        EXPECT_EQ(errorOf([&] { text->putref_VocaryOwner(nullptr); }), ObjectNotSet);
        EXPECT_EQ(text->get_Count(), 0);
    });
}

// One binding: the default given to the owner, and the events the text must raise.
struct BindCase {
    const char* what;
    int32_t ownerDefault;
    Lines events;
};

TEST(VocaryText, BindingTakesTheOwnersLanguagesAndDefault)
{
    // The text is empty, so the first language inserted (L9) becomes its default without an event.
    // DefaultChanged follows only when the owner's default is another language, here German: "L7
    // L9".
    const BindCase cases[] = {
        {"English default", 9, {"LanguageChanged L9 INSERT", "LanguageChanged L7 INSERT"}},
        {"German default", 7,
         {"LanguageChanged L9 INSERT", "LanguageChanged L7 INSERT", "DefaultChanged L7 L9"}},
    };
    for (const BindCase& c : cases) {
        SCOPED_TRACE(c.what);
        onFreshThread([&c] {
            com::Ref<VocaryOwner> owner = ownerOf({9, 7});
            owner->put_Default(c.ownerDefault);
            com::Ref<VocaryText> text = com::make<VocaryText>();
            EventLog log;
            log.listen(*text);
            // The owner is bound late bound, through putRefProperty.
            com::putRefProperty(*text, u"VocaryOwner", com::Variant(owner));
            EXPECT_EQ(log.take(), c.events);
            EXPECT_EQ(text->get_Count(), 2);
            EXPECT_EQ(text->get_Default(), c.ownerDefault);
            EXPECT_EQ(text->get_Text(com::Variant(int32_t(9))), u"");
            EXPECT_EQ(text->get_Text(com::Variant(int32_t(7))), u"");
            EXPECT_EQ(text->get_VocaryOwner().get(), owner.get());
        });
    }
}

TEST(VocaryText, BoundTextsFollowTheirOwner)
{
    onFreshThread([] {
        com::Ref<VocaryOwner> owner = ownerOf({9, 7});
        com::Ref<VocaryText> first = boundText(owner);
        com::Ref<VocaryText> second = boundText(owner);
        first->put_Text(com::Variant(int32_t(7)), u"Hallo");
        EventLog log;
        log.listen(*first);

        // A language added to the owner reaches every bound text as an empty text, and reaches the
        // logged text's subscribers as LanguageChanged.
        owner->get_Languages()->Add(catalogueLanguage(12));
        EXPECT_EQ(log.take(), (Lines{"LanguageChanged L12 INSERT"}));
        EXPECT_EQ(keysOf(second->get_Languages()), (Lines{"L9", "L7", "L12"}));
        EXPECT_TRUE(first->IsEmpty(com::Variant(int32_t(12))));

        // When the owner's default moves, each text's default follows, so reading without an index
        // now gives the German text.
        owner->put_Default(7);
        EXPECT_EQ(log.take(), (Lines{"DefaultChanged L7 L9"}));
        EXPECT_EQ(second->get_Default(), 7);
        EXPECT_EQ(first->get_Text(), u"Hallo") << "without index: the default language";

        // The default must move back to 9 first, because the owner's PreserveDefault would refuse
        // to remove its default, 7.
        owner->put_Default(9);
        owner->get_Languages()->Remove(com::Variant(int32_t(7)));
        EXPECT_EQ(log.take(), (Lines{"DefaultChanged L9 L7", "LanguageChanged L7 DELETE"}));
        EXPECT_EQ(keysOf(first->get_Languages()), (Lines{"L9", "L12"}));
        EXPECT_EQ(first->get_Text(com::Variant(int32_t(7))), u"") << "the German text is gone";
    });
}

// A text follows its owner through its own set's Remove, so its own PreserveDefault decides whether its
// default language may go: kept (with its text) while it preserves it, dropped otherwise.
TEST(VocaryText, ATextDropsItsDefaultOnlyWhenItDoesNotPreserveIt)
{
    onFreshThread([] {
        // Both texts start preserving their default; following turns its own PreserveDefault off.
        com::Ref<VocaryOwner> owner = ownerOf({9, 7});
        com::Ref<VocaryText> keeping = boundText(owner);
        keeping->put_Text(com::Variant(int32_t(9)), u"Hello");
        com::Ref<VocaryText> following = boundText(owner);
        following->get_Languages()->put_PreserveDefault(false);

        owner->get_Languages()->put_PreserveDefault(false);
        // The owner drops 9 and is left without a default. Following drops 9 as well. keeping's
        // own Remove refuses its default, so it keeps L9 and the text "Hello".
        ASSERT_TRUE(owner->get_Languages()->Remove(com::Variant(int32_t(9))));
        EXPECT_EQ(owner->get_Default(), 0);
        EXPECT_EQ(keysOf(keeping->get_Languages()), (Lines{"L9", "L7"}));
        EXPECT_EQ(keeping->get_Text(), u"Hello");
        EXPECT_EQ(keysOf(following->get_Languages()), (Lines{"L7"}));
        EXPECT_EQ(following->get_Default(), 0);
        // following now has no default, so reading without an index raises 91.
        EXPECT_EQ(errorOf([&] { following->get_Text(); }), ObjectNotSet);

        // Bound to an owner without languages (and so without default), the same holds.
        com::Ref<VocaryOwner> empty = com::make<VocaryOwner>(VocaryOwner::StartEmpty{});
        // Bound to the empty owner, keeping drops L7 but still holds its preserved L9. following
        // drops everything.
        keeping->putref_VocaryOwner(empty);
        EXPECT_EQ(keysOf(keeping->get_Languages()), (Lines{"L9"}));
        following->putref_VocaryOwner(empty);
        EXPECT_EQ(following->get_Count(), 0);
    });
}

TEST(VocaryText, RebindingKeepsSharedTextsAndDropsTheRest)
{
    onFreshThread([] {
        com::Ref<VocaryOwner> first = ownerOf({9, 10});
        // The first owner holds 9 and 10; the second holds 12 and 9, with 12 as its default.
        com::Ref<VocaryText> text = boundText(first);
        text->put_Text(com::Variant(int32_t(9)), u"Hello");
        text->put_Text(com::Variant(int32_t(10)), u"Hola");

        com::Ref<VocaryOwner> second = ownerOf({12, 9});
        EventLog log;
        log.listen(*text);
        // Rebinding adds the language the text lacks (12), takes the new default, then drops 10
        // with its text. English keeps "Hello".
        text->putref_VocaryOwner(second);
        EXPECT_EQ(log.take(), (Lines{"LanguageChanged L12 INSERT", "DefaultChanged L12 L9", "LanguageChanged L10 DELETE"}));
        // The text keeps its own order: the kept L9 first, then the added L12, not the owner's
        // order L12, L9.
        EXPECT_EQ(keysOf(text->get_Languages()), (Lines{"L9", "L12"}));
        EXPECT_EQ(text->get_Text(com::Variant(int32_t(9))), u"Hello");
        EXPECT_EQ(text->get_Text(com::Variant(int32_t(12))), u"");
        EXPECT_EQ(text->get_Default(), 12);

        // The first owner is no longer followed.
        first->get_Languages()->Add(catalogueLanguage(7));
        // Rebinding ended the subscriptions to the first owner, so its new language reaches
        // neither the text nor its subscribers.
        EXPECT_TRUE(log.take().empty());
        EXPECT_EQ(text->get_Count(), 2);
    });
}

TEST(VocaryText, WritingATextAnnouncesIt)
{
    onFreshThread([] {
        com::Ref<VocaryOwner> owner = ownerOf({9, 7});
        com::Ref<VocaryText> text = boundText(owner);
        EventLog log;
        log.listen(*text);

        // put_Text announces Changed with the language and the new text. IsEmpty is true both for
        // an empty text and for a language the set lacks (10).
        text->put_Text(com::Variant(int32_t(9)), u"Hello");
        EXPECT_EQ(log.take(), (Lines{"Changed L9 Hello"}));
        EXPECT_FALSE(text->IsEmpty(com::Variant(int32_t(9))));
        EXPECT_TRUE(text->IsEmpty(com::Variant(u"L7")));
        EXPECT_TRUE(text->IsEmpty(com::Variant(int32_t(10)))) << "a language the text lacks";

        // Late bound: the default member, with and without an index.
        com::putProperty(*text, u"Text", com::Variant(u"Guten Tag"), {com::Variant(int32_t(7))});
        com::Args noIndex{com::Variant(u"Good day")};
        // A put of the default member without an index writes the default language, English.
        com::invoke(*text, typelib::DISPID_VALUE, typelib::Put, noIndex);
        EXPECT_EQ(log.take(), (Lines{"Changed L7 Guten Tag", "Changed L9 Good day"}));
        // UI1 2 is position 2, German.
        com::Args position{com::Variant(uint8_t(2))};
        EXPECT_EQ(com::invoke(*text, typelib::DISPID_VALUE, typelib::Get, position).toString(), u"Guten Tag");
        EXPECT_EQ(com::getProperty(*text, u"Text").toString(), u"Good day");

        // Writing a language the text lacks raises 91 and announces nothing.
        EXPECT_EQ(errorOf([&] { text->put_Text(com::Variant(int32_t(10)), u"Hola"); }), ObjectNotSet);
        EXPECT_TRUE(log.take().empty());
    });
}

// A text relays each change of its own set before the set's subscribers hear of it, as the set's first
// subscriber; a set that outlives its text goes on announcing to its own subscribers only.
TEST(VocaryText, ATextRelaysItsSetFirstAndItsSetOutlivesIt)
{
    onFreshThread([] {
        // Each change appears twice in the log: first from the text, then from its set. The text
        // relays a DataChanged from the set under its own Changed event.
        com::Ref<VocaryOwner> owner = ownerOf({9, 7});
        com::Ref<VocaryText> text = boundText(owner);
        com::Ref<Languages> set = text->get_Languages();
        EventLog log;
        log.listen(*text);
        log.listen(*set);

        text->put_Text(com::Variant(int32_t(7)), u"Hallo");
        set->Add(catalogueLanguage(12));
        set->put_Default(com::Variant(int32_t(12)));
        EXPECT_EQ(log.take(), (Lines{"Changed L7 Hallo", "DataChanged L7 Hallo", "LanguageChanged L12 INSERT",
                                     "LanguageChanged L12 INSERT", "DefaultChanged L12 L9", "DefaultChanged L12 L9"}));

        // A clone's set is its own: changes of the clone reach neither this text nor its set.
        com::Ref<VocaryText> copy = text->Clone();
        // The clone has its own set, so writing to it reaches neither this text nor its set.
        copy->put_Text(com::Variant(int32_t(7)), u"Servus");
        EXPECT_TRUE(log.take().empty());

        // Once the text is gone, its set still announces to the set's own subscribers; nothing is
        // relayed any more.
        text.reset();
        set->ItemByID(7)->LetData(com::Variant(u"Tschüss"));
        set->Remove(com::Variant(int32_t(9)));
        EXPECT_EQ(log.take(), (Lines{"DataChanged L7 Tschüss", "LanguageChanged L9 DELETE"}));
    });
}

TEST(VocaryText, AssignWithinOneOwnerTakesTheSet)
{
    onFreshThread([] {
        com::Ref<VocaryOwner> owner = ownerOf({9, 7});
        com::Ref<VocaryText> source = boundText(owner);
        source->put_Text(com::Variant(int32_t(9)), u"Hello");
        source->put_Text(com::Variant(int32_t(7)), u"Hallo");
        com::Ref<VocaryText> target = boundText(owner);
        EventLog log;
        log.listen(*target);
        // With the same owner, Assign takes the source's set. The target announces Changed once
        // for each language whose data changed.
        target->Assign(source);
        EXPECT_EQ(log.take(), (Lines{"Changed L9 Hello", "Changed L7 Hallo"}));
        EXPECT_EQ(target->get_Text(com::Variant(int32_t(7))), u"Hallo");
    });
}

TEST(VocaryText, AssignAcrossOwnersCopiesTextByTextAndStopsAtAMissingLanguage)
{
    onFreshThread([] {
        com::Ref<VocaryText> source = boundText(ownerOf({9, 10, 7}));
        source->put_Text(com::Variant(int32_t(9)), u"Hello");
        source->put_Text(com::Variant(int32_t(10)), u"Hola");
        source->put_Text(com::Variant(int32_t(7)), u"Hallo");
        com::Ref<VocaryText> target = boundText(ownerOf({9, 7}));
        // Across owners the texts are copied one by one in the source's order 9, 10, 7. The copy
        // stops at 10, which the target lacks, and raises 91, so 7 is never reached.
        EXPECT_EQ(errorOf([&] { target->Assign(source); }), ObjectNotSet);
        EXPECT_EQ(target->get_Text(com::Variant(int32_t(9))), u"Hello") << "copied before the failure";
        EXPECT_EQ(target->get_Text(com::Variant(int32_t(7))), u"") << "after it";
    });
}

TEST(VocaryText, CloneIsBoundToTheSameOwnerWithItsOwnCopy)
{
    onFreshThread([] {
        com::Ref<VocaryOwner> owner = ownerOf({9, 7});
        com::Ref<VocaryText> text = boundText(owner);
        text->put_Text(com::Variant(int32_t(7)), u"Hallo");
        text->put_Default(com::Variant(int32_t(7)));

        // Clone, called late bound, gives a text bound to the same owner, with its own copy of the
        // set and a new UniqueID.
        com::Ref<VocaryText> copy = com::callMethod(*text, u"Clone").toObjectOf<VocaryText>();
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->get_VocaryOwner().get(), owner.get());
        EXPECT_EQ(copy->get_Text(com::Variant(int32_t(7))), u"Hallo");
        EXPECT_NE(copy->get_UniqueID(), text->get_UniqueID());
        EXPECT_NE(copy->get_Languages().get(), text->get_Languages().get());

        copy->put_Text(com::Variant(int32_t(7)), u"Servus");
        EXPECT_EQ(text->get_Text(com::Variant(int32_t(7))), u"Hallo");
        // The clone follows the owner like any bound text.
        owner->get_Languages()->Add(catalogueLanguage(12));
        EXPECT_EQ(copy->get_Count(), 3) << "the clone follows the owner";
    });
}

TEST(VocaryText, AHandlerMayReleaseATextWhileTheOwnerAnnounces)
{
    onFreshThread([] {
        com::Ref<VocaryOwner> owner = ownerOf({9});
        com::Ref<VocaryText> early = com::make<VocaryText>();
        // The handler connects before early is bound, so each owner event reaches the handler
        // first, and the handler releases early.
        com::ScopedConnection c = owner->LanguageChanged.connect([&](com::Ref<Language>, std::u16string) {
            early.reset();
        });
        // Bound after the handler connected, so its turn comes after the handler dropped it.
        early->putref_VocaryOwner(owner);
        com::Ref<VocaryText> late = boundText(owner);
        // The owner must go on announcing after early is gone, so late still receives L7.
        owner->get_Languages()->Add(catalogueLanguage(7));
        EXPECT_FALSE(early);
        EXPECT_EQ(late->get_Count(), 2);
    });
}

} // namespace
} // namespace KelbVocary::test
