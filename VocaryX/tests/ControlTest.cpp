/*
 * Tests the three placeable controls, xTranslator, xDictionary and xLanguages: the bytes they
 * save, what they rebuild from whole, short or corrupt streams, what a property put does to the
 * dirty flag, the site's notification and the redraw, and whether events and late-bound members
 * reach the objects inside. StreamBuilder writes the expected bytes by hand. saved() and
 * restored() carry a control through a com::ByteStream and back. RecordingSite stands in for the
 * form and records what the control reports. The case tables MalformedCase and PutCase drive the
 * parameterized suites, and each case's name becomes its test name.
 */
#include "VocaryX/xDictionary.h"
#include "VocaryX/xLanguages.h"
#include "VocaryX/xTranslator.h"

#include "TestSupport.h"
#include "interfaces/VocaryX.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace VocaryX::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Stream bytes written out by hand, so that the expected forms stay independent of the code that writes them.
struct StreamBuilder {
    Bytes bytes;
    // Writes the low byte first, so -1 gives FF FF and 0x1234 gives 34 12.
    StreamBuilder& i16(int16_t v)
    {
        for (int i = 0; i < 2; ++i)
            bytes.push_back(uint8_t(uint16_t(v) >> (8 * i)));
        return *this;
    }
    // Takes int64_t so that both 0x7FFFFFF0 and -2 can be passed; the uint32_t cast keeps the low
    // 32 bits, so -2 is written as FE FF FF FF.
    StreamBuilder& i32(int64_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(uint32_t(v) >> (8 * i)));
        return *this;
    }
    StreamBuilder& raw(std::initializer_list<uint8_t> b)
    {
        bytes.insert(bytes.end(), b);
        return *this;
    }
    // The characters with their terminator, after the count.
    StreamBuilder& text(std::u16string_view s)
    {
        // The count covers the characters and the terminator: u"Ab" gives 2 x 2 + 2 = 6, and the
        // record is 06 00 00 00 'A' 0 'B' 0 0 0, ten bytes in all.
        i32(int64_t(2 * s.size() + 2));
        for (char16_t c : s)
            i16(int16_t(c));
        return i16(0);
    }
    // A null text is a bare zero count with no characters, unlike text(u""), which writes count 2
    // and one zero character.
    StreamBuilder& null() { return i32(0); }
};

// Saves into a new stream and returns every byte the control wrote.
Bytes saved(const com::Control& control)
{
    com::ByteStream stream;
    control.Save(stream);
    return stream.bytes();
}

template <class C>
com::Ref<C> restored(const Bytes& bytes)
{
    // A new control starts from its own defaults, so anything the stream lacks keeps the default
    // value.
    com::Ref<C> control = com::make<C>();
    com::ByteStream stream(bytes);
    control->Load(stream);
    return control;
}

// The site of a form: it records what the control tells it, and the property's value at each redraw.
struct RecordingSite : com::ControlSite {
    // Must be set before any redraw, because InvalidateControl reads the watched property through
    // it.
    com::Control* control = nullptr;
    int32_t watched = 0;
    std::vector<int32_t> changed;
    std::vector<std::u16string> seenAtRedraw;
    void OnChanged(int32_t dispid) override { changed.push_back(dispid); }
    // Reads the watched property at the moment of the redraw, so a test can tell whether the put
    // reached the inner object before or after the control asked to be redrawn.
    void InvalidateControl() override
    {
        com::Args none;
        seenAtRedraw.push_back(com::invoke(*control, watched, typelib::Get, none).toString());
    }
};

class ControlTest : public ComponentTest {};

// --- Saved forms -------------------------------------------------------------------------------------

TEST_F(ControlTest, TranslatorSavesVolumeAndDescriptionAsTextRecords)
{
    com::Ref<xTranslator> fresh = com::make<xTranslator>();
    // Both records of a fresh translator are null, so the stream is eight zero bytes.
    EXPECT_EQ(saved(*fresh), StreamBuilder().null().null().bytes) << "null texts have no characters";

    com::Ref<xTranslator> form = com::make<xTranslator>();
    form->put_VolumeGUID(u"{form1}");
    form->put_Description(u"");
    // 0x10 = 16 = 2 x 7 + 2 for the seven characters of "{FORM1}", stored upper case even though
    // "{form1}" was put. It is followed by count 2 and one zero character for the empty
    // description: 4 + 16 + 4 + 2 = 26 bytes.
    const Bytes expected = {0x10, 0, 0, 0, '{', 0, 'F', 0, 'O', 0, 'R', 0, 'M', 0, '1', 0, '}', 0, 0, 0,
                            0x02, 0, 0, 0, 0, 0};
    EXPECT_EQ(saved(*form), expected) << "the volume as stored (upper case), an empty description apart from null";
    EXPECT_EQ(expected.size(), 26u);
}

TEST_F(ControlTest, LanguagesSavesItsDefaultsIn22Bytes)
{
    com::Ref<xLanguages> languages = com::make<xLanguages>();
    // The fields come in this order: two 16-bit switches, both -1; a 32-bit language, 0; the
    // application as an empty text, count 2 plus a zero character; then two 32-bit ids, both 0.
    // That is 2 + 2 + 4 + 4 + 2 + 4 + 4 = 22 bytes.
    const Bytes expected = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(saved(*languages), expected);

    languages->put_RemoteControl(false);
    languages->put_Application(u"Ab");
    languages->put_SysCmdID(0x1234);
    languages->put_MenuCmdID(-2);
    EXPECT_EQ(saved(*languages),
              StreamBuilder().i16(0).i16(-1).i32(0).text(u"Ab").i32(0x1234).i32(-2).bytes);
}

TEST_F(ControlTest, DictionarySavesStoredValuesNullAndEmptyApart)
{
    com::Ref<xDictionary> dictionary = com::make<xDictionary>();
    // The records are project GUID, description and dictionary file, in that order.
    EXPECT_EQ(saved(*dictionary), StreamBuilder().null().null().null().bytes);
    dictionary->put_ProjectGUID(u"{ab-c}");
    dictionary->put_Description(u"");
    // The GUID comes back upper case, and the empty description is saved as a text, not as null.
    EXPECT_EQ(saved(*dictionary), StreamBuilder().text(u"{AB-C}").text(u"").null().bytes);
}

// Whatever a control saves, a new control restored from it saves again, byte for byte.
TEST_F(ControlTest, EverySavedFormRestoresToTheSameBytes)
{
    const std::string file = folder.file("Nothing[LangID].txt");
    // Given null, each maker builds and configures a control. Given bytes, it restores a control
    // of the same class from them. The loop uses this to save, restore and save again.
    const std::vector<std::function<com::Ref<com::Control>(const Bytes*)>> makers = {
        [&](const Bytes* from) -> com::Ref<com::Control> {
            if (from)
                return restored<xTranslator>(*from);
            auto c = com::make<xTranslator>();
            // A lower-case GUID and a description with non-ASCII characters check that
            // upper-casing and the UTF-16 characters survive the round trip.
            c->put_VolumeGUID(u"{71d91f9a-ed36-4691-8fe2-a6de97005f33}");
            c->put_Description(u"Form \u00e9\u4e2d");
            return c;
        },
        [&](const Bytes* from) -> com::Ref<com::Control> {
            if (from)
                return restored<xTranslator>(*from);
            // The volume stays null while the description is set, so a null record comes before a
            // non-null one.
            auto c = com::make<xTranslator>();
            c->put_Description(u"only");
            return c;
        },
        [&](const Bytes* from) -> com::Ref<com::Control> {
            if (from)
                return restored<xDictionary>(*from);
            auto c = com::make<xDictionary>();
            c->put_ProjectGUID(u"{4473ff5f-8212-4e95-9800-81b784d7356f}");
            c->put_DictionaryFile(u16(file));
            return c;
        },
        [&](const Bytes* from) -> com::Ref<com::Control> {
            if (from)
                return restored<xLanguages>(*from);
            auto c = com::make<xLanguages>();
            c->put_DebugMessage(false);
            c->put_Application(u"Demo");
            c->put_SysCmdID(900);
            c->put_MenuCmdID(800);
            return c;
        },
    };
    for (size_t i = 0; i < makers.size(); ++i) {
        SCOPED_TRACE(i);
        const Bytes first = saved(*makers[i](nullptr));
        com::Ref<com::Control> again = makers[i](&first);
        // Loading a stream must leave the control clean, even though it set every stored property.
        EXPECT_FALSE(again->IsDirty()) << "a restored control is unchanged";
        EXPECT_EQ(saved(*again), first);
    }
}

// --- Restoring -------------------------------------------------------------------------------------

TEST_F(ControlTest, RestoredDictionaryLoadsTheUserLanguageAtOnceAndRaisesUpdate)
{
    folder.write("Demo1033.txt", dictionaryFile({{"{FORM1}", {"WHO=English"}}}));
    folder.write("Demo1031.txt", dictionaryFile({{"{FORM1}", {"WHO=Deutsch"}}}));
    // The user language is chosen before the dictionary loads, so the load reads only the 1033
    // file.
    state().setUserLanguage(1033);

    // A translator placed before the dictionary binds its table once the dictionary has loaded.
    com::Ref<xTranslator> translator =
        restored<xTranslator>(StreamBuilder().text(u"{form1}").text(u"Form1").bytes);
    // There is no dictionary yet, so the translator's Text returns the key itself.
    EXPECT_EQ(translator->get_Text(u"WHO"), u"WHO");

    com::Ref<xDictionary> dictionary = com::make<xDictionary>();
    int updates = 0;
    com::ScopedConnection counting = dictionary->Update.connect([&] { ++updates; });
    com::ByteStream stream(
        StreamBuilder().text(u"{abc}").text(u"Demo").text(u16(folder.path() + "/Demo[LangID].txt")).bytes);
    // Reads the three records, then reads the file for the user language once and raises Update
    // exactly once.
    dictionary->Load(stream);

    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(dictionary->IsDirty());
    EXPECT_EQ(dictionary->get_ProjectGUID(), u"{ABC}");
    EXPECT_EQ(dictionary->get_Description(), u"Demo");
    EXPECT_EQ(dictionary->get_Text(u"WHO", u"{FORM1}", 1033), u"English");
    // The dictionary gives an empty text for a language it has not read, where the translator
    // gives back the key.
    EXPECT_EQ(dictionary->get_Text(u"WHO", u"{FORM1}", 1031), u"") << "only the user language is read";
    // A translator that existed before the dictionary loaded now finds the loaded text.
    EXPECT_EQ(translator->get_Text(u"WHO"), u"English");
}

TEST_F(ControlTest, PlacingLanguagesFollowsTheUserDefaultAndRestoringSwitches)
{
    // Before any languages control exists, the user language is kAllLanguages. Creating one sets
    // it to kUserDefaultLanguage.
    EXPECT_EQ(state().userLanguage(), kAllLanguages);
    com::Ref<xLanguages> languages = com::make<xLanguages>();
    EXPECT_EQ(state().userLanguage(), kUserDefaultLanguage);

    com::Ref<xTranslator> translator = com::make<xTranslator>();
    int translated = 0;
    com::ScopedConnection counting = translator->Translate.connect([&] { ++translated; });
    // Stream fields: RemoteControl 0, DebugMessage 0, language 1031, application "Host", SysCmdID
    // 500, MenuCmdID 600.
    com::ByteStream stream(StreamBuilder().i16(0).i16(0).i32(1031).text(u"Host").i32(500).i32(600).bytes);
    languages->Load(stream);

    EXPECT_EQ(state().userLanguage(), 1031);
    EXPECT_EQ(translated, 1) << "the restored language is a full switch";
    EXPECT_FALSE(state().remoteControl());
    EXPECT_FALSE(state().debugMessage());
    EXPECT_EQ(state().application(), u"Host");
    EXPECT_EQ(state().languageList().sysCmdID(), 500);
    EXPECT_EQ(state().languageList().menuCmdID(), 600);
    // The restored values reach the shared state, but the control itself stays clean.
    EXPECT_FALSE(languages->IsDirty());
}

// A stream that is short, carries a count that is odd, negative or beyond its end, or a text without its
// terminator gives the control's defaults for what it lacks; what precedes a bad record still counts.
struct MalformedCase {
    const char* name;
    Bytes stream;
    Bytes savedAfter;
};

// Lets gtest print a case by its name rather than by its bytes.
void PrintTo(const MalformedCase& c, std::ostream* out) { *out << c.name; }

const Bytes kTwoNulls = StreamBuilder().null().null().bytes;

// An odd count, or a record without its terminator, costs only that record: reading carries on
// past its bytes, so "D" is still read. A count that is negative or reaches past the end stops the
// reading, so every later record stays null as well.
const MalformedCase kTranslatorCases[] = {
    {"Empty", {}, kTwoNulls},
    {"CountCut", {0x10, 0}, kTwoNulls},
    {"CountBeyondEnd", StreamBuilder().i32(16).raw({'{', 0, 'F', 0}).bytes, kTwoNulls},
    {"CountHuge", StreamBuilder().i32(0x7FFFFFF0).text(u"D").bytes, kTwoNulls},
    {"CountNegative", StreamBuilder().i32(-2).text(u"D").bytes, kTwoNulls},
    {"CountOdd", StreamBuilder().i32(3).raw({'A', 0, 0}).text(u"D").bytes, StreamBuilder().null().text(u"D").bytes},
    {"CountOne", StreamBuilder().i32(1).raw({0}).text(u"D").bytes, StreamBuilder().null().text(u"D").bytes},
    {"NoTerminator", StreamBuilder().i32(4).raw({'A', 0, 'B', 0}).text(u"D").bytes,
     StreamBuilder().null().text(u"D").bytes},
    {"SecondCut", StreamBuilder().text(u"{V}").i32(8).raw({'D', 0}).bytes, StreamBuilder().text(u"{V}").null().bytes},
    {"SecondMissing", StreamBuilder().text(u"{V}").bytes, StreamBuilder().text(u"{V}").null().bytes},
    {"TrailingBytesIgnored", StreamBuilder().text(u"{V}").text(u"").raw({1, 2, 3}).bytes,
     StreamBuilder().text(u"{V}").text(u"").bytes},
};

class MalformedTranslatorStream : public ControlTest, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedTranslatorStream, GivesDefaultsForWhatIsMissing)
{
    com::Ref<xTranslator> control = restored<xTranslator>(GetParam().stream);
    EXPECT_EQ(saved(*control), GetParam().savedAfter);
    // Filling in defaults for a broken stream does not mark the control dirty.
    EXPECT_FALSE(control->IsDirty());
}

// Uses the case name as the test name, which is why every name must be a valid identifier.
INSTANTIATE_TEST_SUITE_P(Cases, MalformedTranslatorStream, ::testing::ValuesIn(kTranslatorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Defaults of the languages control: both switches on, language 0 (as placing the control set it), empty
// application, the ids the list had (0).
const Bytes kLanguageDefaults = StreamBuilder().i16(-1).i16(-1).i32(0).text(u"").i32(0).i32(0).bytes;

// In "LanguageOutOfRange", 0x10000 is replaced by 0, but "X", 3 and 4 are still read. In
// "ApplicationNoTerminator", a count of 2 holds 'X' with no zero after it, so the application
// stays empty while the ids 3 and 4 are read. In "ApplicationBeyondEnd", a count of 40 stops the
// reading. A lone byte is too short for the first switch.
const MalformedCase kLanguagesCases[] = {
    {"Empty", {}, kLanguageDefaults},
    {"OneByte", {0}, kLanguageDefaults},
    {"OnlyRemoteControl", StreamBuilder().i16(0).bytes,
     StreamBuilder().i16(0).i16(-1).i32(0).text(u"").i32(0).i32(0).bytes},
    {"LanguageCut", StreamBuilder().i16(-1).i16(0).raw({7, 4}).bytes,
     StreamBuilder().i16(-1).i16(0).i32(0).text(u"").i32(0).i32(0).bytes},
    {"LanguageOutOfRange", StreamBuilder().i16(-1).i16(-1).i32(0x10000).text(u"X").i32(3).i32(4).bytes,
     StreamBuilder().i16(-1).i16(-1).i32(0).text(u"X").i32(3).i32(4).bytes},
    {"ApplicationBeyondEnd", StreamBuilder().i16(-1).i16(-1).i32(0).i32(40).raw({'X', 0}).bytes, kLanguageDefaults},
    {"ApplicationNoTerminator", StreamBuilder().i16(-1).i16(-1).i32(0).i32(2).raw({'X', 0}).i32(3).i32(4).bytes,
     StreamBuilder().i16(-1).i16(-1).i32(0).text(u"").i32(3).i32(4).bytes},
    {"MenuIdCut", StreamBuilder().i16(-1).i16(-1).i32(0).text(u"X").i32(3).raw({4, 0}).bytes,
     StreamBuilder().i16(-1).i16(-1).i32(0).text(u"X").i32(3).i32(0).bytes},
};

class MalformedLanguagesStream : public ControlTest, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedLanguagesStream, GivesDefaultsForWhatIsMissing)
{
    com::Ref<xLanguages> control = restored<xLanguages>(GetParam().stream);
    EXPECT_EQ(saved(*control), GetParam().savedAfter);
    EXPECT_FALSE(control->IsDirty());
}

INSTANTIATE_TEST_SUITE_P(Cases, MalformedLanguagesStream, ::testing::ValuesIn(kLanguagesCases),
                         [](const auto& info) { return std::string(info.param.name); });

const Bytes kThreeNulls = StreamBuilder().null().null().null().bytes;

// In "MiddleOdd", count 5 drops only the description, and "F" is still read. In "LastCut", count 6
// with one byte left leaves the file null.
const MalformedCase kDictionaryCases[] = {
    {"Empty", {}, kThreeNulls},
    {"FirstBeyondEnd", StreamBuilder().i32(100).text(u"D").bytes, kThreeNulls},
    {"MiddleOdd", StreamBuilder().text(u"{P}").i32(5).raw({'D', 0, 'E', 0, 0}).text(u"F").bytes,
     StreamBuilder().text(u"{P}").null().text(u"F").bytes},
    {"LastCut", StreamBuilder().text(u"{P}").text(u"D").i32(6).raw({'F'}).bytes,
     StreamBuilder().text(u"{P}").text(u"D").null().bytes},
};

class MalformedDictionaryStream : public ControlTest, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedDictionaryStream, GivesDefaultsForWhatIsMissingAndStillLoads)
{
    com::Ref<xDictionary> control = com::make<xDictionary>();
    int updates = 0;
    // Counts Update to show that Load still loads and raises it once, even from a broken stream.
    com::ScopedConnection counting = control->Update.connect([&] { ++updates; });
    com::ByteStream stream(GetParam().stream);
    control->Load(stream);
    EXPECT_EQ(saved(*control), GetParam().savedAfter);
    EXPECT_FALSE(control->IsDirty());
    EXPECT_EQ(updates, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, MalformedDictionaryStream, ::testing::ValuesIn(kDictionaryCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Puts: dirty flag, notifications, redraw ------------------------------------------------------

struct PutCase {
    const char* name;
    std::function<com::Ref<com::Control>()> make;
    const char16_t* property;
    com::Variant value;
    // Empty for a plain property. When it is not empty, the value before the put is not read.
    com::Args index;  // for an indexed property
    bool marks;
    bool notifies;
    // The property's value at the redraw: true when the put had already reached the inner object.
    bool forwardedBeforeRedraw;
};

void PrintTo(const PutCase& c, std::ostream* out) { *out << c.name; }

com::Ref<com::Control> makeTranslator() { return com::make<xTranslator>(); }
com::Ref<com::Control> makeDictionary() { return com::make<xDictionary>(); }
com::Ref<com::Control> makeLanguages() { return com::make<xLanguages>(); }

// The key, volume and language that index the dictionary's Text property.
const com::Args kTextIndex = {com::Variant(u"KEY"), com::Variant(u"{V}"), com::Variant(int32_t(1033))};

// Only the translator's VolumeGUID has the new value in place when the redraw happens. The
// dictionary's marking puts redraw while the old value still shows. The languages puts that mark
// do so without telling the site. Description, LangID, Text and the id puts change nothing at the
// site.
const PutCase kPutCases[] = {
    {"TranslatorVolumeGUID", makeTranslator, u"VolumeGUID", com::Variant(u"{NEW}"), {}, true, true, true},
    {"TranslatorDescription", makeTranslator, u"Description", com::Variant(u"Form"), {}, false, false, false},
    {"TranslatorLangID", makeTranslator, u"LangID", com::Variant(int32_t(1031)), {}, false, false, false},
    {"DictionaryProjectGUID", makeDictionary, u"ProjectGUID", com::Variant(u"{NEW}"), {}, true, true, false},
    {"DictionaryFile", makeDictionary, u"DictionaryFile", com::Variant(u"/nowhere/D[LangID].txt"), {}, true, true,
     false},
    {"DictionaryDescription", makeDictionary, u"Description", com::Variant(u"New"), {}, true, true, false},
    {"DictionaryText", makeDictionary, u"Text", com::Variant(u"Value"), kTextIndex, false, false, false},
    {"LanguagesDebugMessage", makeLanguages, u"DebugMessage", com::Variant(false), {}, true, false, false},
    {"LanguagesApplication", makeLanguages, u"Application", com::Variant(u"New"), {}, true, false, false},
    {"LanguagesRemoteControl", makeLanguages, u"RemoteControl", com::Variant(false), {}, true, false, false},
    {"LanguagesUserLanguage", makeLanguages, u"UserLanguage", com::Variant(int32_t(1031)), {}, false, false, false},
    {"LanguagesMenuCmdID", makeLanguages, u"MenuCmdID", com::Variant(int32_t(7)), {}, false, false, false},
    {"LanguagesSysCmdID", makeLanguages, u"SysCmdID", com::Variant(int32_t(7)), {}, false, false, false},
};

class ControlPut : public ControlTest, public ::testing::WithParamInterface<PutCase> {};

TEST_P(ControlPut, MarksNotifiesAndRedrawsAsThePropertyAsks)
{
    const PutCase& c = GetParam();
    com::Ref<com::Control> control = c.make();
    // The property's dispid on this control, which is used both for the watched read and for the
    // expected notification.
    const int32_t dispid = com::dispidOf(*control, c.property);
    RecordingSite site;
    site.control = control.get();
    site.watched = dispid;
    control->SetClientSite(&site);
    com::Args none;
    // Only a plain property is read here, since an indexed one would need its index arguments.
    const std::u16string before =
        c.index.empty() ? com::invoke(*control, dispid, typelib::Get, none).toString() : std::u16string();

    com::putProperty(*control, c.property, c.value, c.index);

    EXPECT_EQ(control->IsDirty(), c.marks);
    EXPECT_EQ(site.changed, c.notifies ? std::vector<int32_t>{dispid} : std::vector<int32_t>{});
    // ASSERT rather than EXPECT because front() below needs the entry: each marking put redraws
    // exactly once.
    ASSERT_EQ(site.seenAtRedraw.size(), c.marks ? 1u : 0u);
    if (c.marks) {
        const std::u16string after = com::invoke(*control, dispid, typelib::Get, none).toString();
        // Each marking case puts a value that differs from the control's default, so an unchanged
        // value means the put did not arrive.
        EXPECT_NE(before, after) << "the put reached the inner object";
        EXPECT_EQ(site.seenAtRedraw.front(), c.forwardedBeforeRedraw ? after : before);
    }
    // Detaches the site before it goes out of scope at the end of the test.
    control->SetClientSite(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, ControlPut, ::testing::ValuesIn(kPutCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Forwarding and events ---------------------------------------------------------------------------

TEST_F(ControlTest, EventsOfTheInnerObjectsReachEarlyAndLateSubscribers)
{
    folder.write("Demo1033.txt", dictionaryFile({{"{FORM1}", {"HELLO=Hi"}}}));
    com::Ref<xDictionary> dictionary = com::make<xDictionary>();
    com::Ref<xTranslator> translator = com::make<xTranslator>();
    com::Ref<xLanguages> languages = com::make<xLanguages>();

    std::vector<std::string> heard;
    // The early subscribers use the control's own signals. The late ones, c and d, hear every
    // event through eventHub together with its dispid.
    com::ScopedConnection a = dictionary->Update.connect([&] { heard.push_back("Update"); });
    com::ScopedConnection b = translator->Translate.connect([&] { heard.push_back("Translate"); });
    com::ScopedConnection c = dictionary->eventHub().connect(
        [&](int32_t dispid, com::Args&) { heard.push_back("late Update " + std::to_string(dispid)); });
    com::ScopedConnection d = translator->eventHub().connect(
        [&](int32_t dispid, com::Args&) { heard.push_back("late Translate " + std::to_string(dispid)); });

    com::putProperty(*dictionary, u"DictionaryFile", com::Variant(u16(folder.path() + "/Demo[LangID].txt")));
    com::callMethod(*dictionary, u"Load");
    // The early subscriber hears Update before the late one, which sees dispid 1.
    EXPECT_EQ(heard, (std::vector<std::string>{"Update", "late Update 1"}));

    heard.clear();
    com::putProperty(*translator, u"VolumeGUID", com::Variant(u"{form1}"));
    // Between them, the two puts raise Update before Translate, and each event reaches its early
    // subscriber first.
    com::putProperty(*languages, u"UserLanguage", com::Variant(int32_t(1033)));
    EXPECT_EQ(heard, (std::vector<std::string>{"Update", "late Update 1", "Translate", "late Translate 1"}));
    // The indexed Text read passes its key as an argument and gets the text of the reloaded file.
    EXPECT_EQ(com::getProperty(*translator, u"Text", {com::Variant(u"HELLO")}).toString(), u"Hi");
}

TEST_F(ControlTest, LateBoundMembersReachTheInnerObjects)
{
    // The section is put straight into the shared text store, so no file is needed.
    state().textStore().GetOrCreateSection("{FORM1}", 1033).SetKey("KEY", "Value");
    com::Ref<xTranslator> translator = com::make<xTranslator>();
    translator->put_LangID(1033);
    translator->put_VolumeGUID(u"{Form1}");

    com::Variant out;
    // The second argument is by reference: Find writes the found text into out.
    com::Args args{com::Variant(u"KEY"), com::Variant::byRef(&out)};
    EXPECT_TRUE(com::invoke(*translator, u"Find", typelib::Method, args).toBool());
    EXPECT_EQ(out.toString(), u"Value");
    EXPECT_EQ(com::getProperty(*translator, u"VolumeGUID").toString(), u"{FORM1}");

    com::Ref<xDictionary> dictionary = com::make<xDictionary>();
    // The value is passed apart from the index, which is key, volume and language.
    com::putProperty(*dictionary, u"Text", com::Variant(u"Hallo"),
                     {com::Variant(u"KEY"), com::Variant(u"{FORM1}"), com::Variant(int32_t(1031))});
    EXPECT_EQ(dictionary->get_Text(u"KEY", u"{FORM1}", 1031), u"Hallo");

    com::Ref<xLanguages> languages = com::make<xLanguages>();
    com::callMethod(*languages, u"Refresh");
    // After Refresh, the late-bound Count matches the shared language list.
    EXPECT_EQ(com::getProperty(*languages, u"Count").toI4(), state().languageList().count());
}

TEST_F(ControlTest, ControlsShowTheirOwnPictureAtTheirExtent)
{
    // Each control is paired with the design bitmap id it must report.
    const std::pair<com::Ref<com::Control>, int> controls[] = {
        {com::make<xTranslator>(), 202}, {com::make<xDictionary>(), 204}, {com::make<xLanguages>(), 205}};
    for (const auto& [control, bitmap] : controls) {
        EXPECT_EQ(control->designBitmap(), bitmap);
        const std::span<const unsigned char> picture = control->designPicture();
        // The picture's bytes must decode to a 28 by 28 shape, the same as the extent checked
        // below.
        EXPECT_EQ(bitmapShape({reinterpret_cast<const char*>(picture.data()), picture.size()}),
                  (BitmapShape{28, 28, 4}));
        EXPECT_EQ(control->extentWidth(), 28);
        EXPECT_EQ(control->extentHeight(), 28);
    }
}

} // namespace
} // namespace VocaryX::test
