// The Languages object: the process-wide settings it reads and changes, and the language switch.
#include "VocaryX/Dictionary.h"
#include "VocaryX/Languages.h"
#include "VocaryX/Translator.h"

#include "FakeSpy.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace VocaryX::test {
namespace {

using win::HWND;

// Fixture shared by the tests below: writeDemo writes one language file, demoDictionary points a
// dictionary at those files, and formTranslator reads the section those files hold.
class LanguagesTest : public WindowComponentTest {
protected:
    // Demo<id>.txt with a {FORM1} section of key=text lines.
    void writeDemo(uint16_t id, std::vector<std::string> lines)
    {
        folder.write("Demo" + std::to_string(id) + ".txt", dictionaryFile({{"{FORM1}", std::move(lines)}}));
    }

    com::Ref<Dictionary> demoDictionary()
    {
        com::Ref<Dictionary> dictionary = com::make<Dictionary>();
        // The [LangID] placeholder picks the file per language: after writeDemo(7, ...), switching
        // to language 7 shows the texts of Demo7.txt, as the switch tests check.
        dictionary->put_DictionaryFile(u16(folder.path() + "/Demo[LangID].txt"));
        return dictionary;
    }

    com::Ref<Translator> formTranslator()
    {
        com::Ref<Translator> translator = com::make<Translator>();
        // The volume has to match the {FORM1} section writeDemo writes, or every lookup misses and
        // window texts stay as their keys.
        translator->put_VolumeGUID(u"{FORM1}");
        return translator;
    }
};

// ---- the settings ----

struct UserLanguageCase {
    const char* name;
    int32_t put;
    int32_t get;
};

// Lets gtest print a case by its name instead of dumping its bytes.
void PrintTo(const UserLanguageCase& c, std::ostream* out) { *out << c.name; }

// Each read value is the low 16 bits of the put value: -1 and 0x7FFFFFFF both end in 0xFFFF, so
// they read as 65535, and 0x10407 keeps 0x0407, which is 1031.
const UserLanguageCase kUserLanguageCases[] = {
    {"MinusOneIsAllLanguages", -1, 65535},
    {"AllLanguages", 0xFFFF, 65535},
    {"UserDefault", 0, 0},
    {"LanguageId", 1031, 1031},
    {"SixteenBitsKept", 0x10407, 0x0407},
    {"LargestNumber", 0x7FFFFFFF, 65535},
};

class UserLanguage : public LanguagesTest, public ::testing::WithParamInterface<UserLanguageCase> {};

// The two Languages objects are separate, so reading through the second what the first wrote shows
// the setting is process-wide; it comes back as a 32-bit integer while the shared state keeps 16
// bits.
TEST_P(UserLanguage, PutIsReadBackByEveryLanguagesObject)
{
    const UserLanguageCase& c = GetParam();
    com::Ref<Languages> one = com::make<Languages>();
    com::Ref<Languages> other = com::make<Languages>();
    com::putProperty(*one, u"UserLanguage", com::Variant(c.put));
    const com::Variant read = com::getProperty(*other, u"UserLanguage");
    EXPECT_EQ(read.type(), com::VarType::I4);
    EXPECT_EQ(read.toI4(), c.get);
    EXPECT_EQ(state().userLanguage(), uint16_t(c.get));
}

// The name field becomes the test name suffix, so a failure names its case.
INSTANTIATE_TEST_SUITE_P(Languages, UserLanguage, ::testing::ValuesIn(kUserLanguageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Before anything asks for a language the list is empty, so Count is 0 and item 1 is null.
TEST_F(LanguagesTest, ItemCountAndEnumerationShowTheLanguageList)
{
    com::Ref<Languages> languages = com::make<Languages>();
    EXPECT_EQ(languages->get_Count(), 0);
    EXPECT_FALSE(languages->get_Item(1));
    // Each GetLanguage call adds its id to the shared list; the ids go in out of order to show the
    // list keeps them sorted.
    for (uint16_t id : {1033, 7, 0})
        state().languageList().GetLanguage(id);

    struct ItemCase {
        int32_t index;
        int32_t langID;  // -1: none
    };
    // Items are 1-based in id order 0, 7, 1033: indexes -1, 0 and 1 all give the first entry, 2
    // and 3 the next ones, and 4, past the end, gives no object.
    for (const ItemCase& c : {ItemCase{-1, 0}, ItemCase{0, 0}, ItemCase{1, 0}, ItemCase{2, 7}, ItemCase{3, 1033},
                              ItemCase{4, -1}}) {
        com::Args index{com::Variant(c.index)};
        const com::Variant item = com::invoke(*languages, 0, typelib::Get, index);  // Item is the default member
        com::Ref<Language> language = item.toObjectOf<Language>();
        if (c.langID < 0) {
            EXPECT_FALSE(language) << "Item " << c.index;
            continue;
        }
        ASSERT_TRUE(language) << "Item " << c.index;
        EXPECT_EQ(language->get_LangID(), c.langID) << "Item " << c.index;
    }
    EXPECT_EQ(com::getProperty(*languages, u"Count").toI4(), 3);
    EXPECT_EQ(languages->get_Item(2)->get_Name(), u"German");

    // The enumerator hands out copies, in id order.
    com::Args none;
    // Dispatch id -4, read as a property, yields the enumerator object.
    com::Ref<com::Enumerator> items = com::invoke(*languages, -4, typelib::Get, none).toObjectOf<com::Enumerator>();
    ASSERT_TRUE(items);
    std::vector<int32_t> ids;
    com::Variant item;
    while (items->Next(item)) {
        com::Ref<Language> language = item.toObjectOf<Language>();
        ASSERT_TRUE(language);
        // Inequality with the list's own object for the same id is what shows each item is a copy.
        EXPECT_NE(language, state().languageList().GetLanguage(language->langID()));
        ids.push_back(language->get_LangID());
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{0, 7, 1033}));
}

TEST_F(LanguagesTest, SwitchesReachEveryLiveObjectAndTheSpyServer)
{
    com::Ref<FakeSpy> process = com::make<FakeSpy>();
    // Objects made after this connect to the process object; the translator made below gets a spy
    // object at creation.
    state().spy().setConnector([&] { return com::Ref<com::Object>(process); });
    com::Ref<Languages> languages = com::make<Languages>();
    com::Ref<Dictionary> dictionary = com::make<Dictionary>();
    com::Ref<Translator> translator = com::make<Translator>();
    ASSERT_TRUE(translator->spyObject());

    const com::Variant on = com::getProperty(*languages, u"DebugMessage");
    EXPECT_EQ(on.type(), com::VarType::Bool);
    // A true Bool reads as -1 when taken as a 32-bit integer.
    EXPECT_EQ(on.toI4(), -1);
    languages->put_DebugMessage(false);
    EXPECT_FALSE(com::getProperty(*languages, u"DebugMessage").toBool());
    // The dictionary and translator were made before the change and still see it, so the switch is
    // shared rather than copied per object.
    EXPECT_FALSE(dictionary->debugSwitch());
    EXPECT_FALSE(translator->debugSwitch());

    languages->put_RemoteControl(false);
    EXPECT_FALSE(languages->get_RemoteControl());
    EXPECT_FALSE(dictionary->remoteControlSwitch());
    EXPECT_FALSE(translator->remoteControlSwitch());
    EXPECT_TRUE(translator->spyObject()) << "existing objects keep their spy objects";
    // A translator made after RemoteControl went off gets no spy object at all.
    EXPECT_FALSE(com::make<Translator>()->spyObject());

    // With the debug switch off the values are mirrored but nothing is posted.
    languages->put_Application(u"Quiet");
    EXPECT_EQ(process->values[u"Application"].str(), u"Quiet");
    EXPECT_TRUE(process->messages.empty());

    // With debugging back on, each setter posts one message in call order, and UserLanguage posts
    // -1 as passed, not the 65535 it reads back as.
    languages->put_DebugMessage(true);
    languages->put_Application(u"Demo");
    languages->put_UserLanguage(-1);
    EXPECT_EQ(languages->get_Application(), u"Demo");
    EXPECT_EQ(state().application(), u"Demo");
    EXPECT_EQ(process->values[u"UserLanguage"].toI4(), -1) << "the value as passed";
    ASSERT_EQ(process->messages.size(), 2u);
    EXPECT_EQ(process->messages[0].code, int32_t(SpyCode::Application));
    EXPECT_EQ(process->messages[0].data.str(), u"Demo");
    EXPECT_EQ(process->messages[1].code, int32_t(SpyCode::SwitchLanguage));
    EXPECT_EQ(process->messages[1].data.toI4(), -1);
}

// Both command id bases live in the shared language list, so a newly made Languages object reads
// the same values.
TEST_F(LanguagesTest, CommandIdentifierBasesAreStoredInTheList)
{
    com::Ref<Languages> languages = com::make<Languages>();
    com::putProperty(*languages, u"MenuCmdID", com::Variant(int32_t(32768)));
    com::putProperty(*languages, u"SysCmdID", com::Variant(int32_t(255)));
    EXPECT_EQ(state().languageList().menuCmdID(), 32768);
    EXPECT_EQ(state().languageList().sysCmdID(), 255);
    EXPECT_EQ(com::make<Languages>()->get_MenuCmdID(), 32768);
    EXPECT_EQ(com::getProperty(*languages, u"SysCmdID").toI4(), 255);
}

// ---- the switch ----

TEST_F(LanguagesTest, SwitchReloadsThenRetranslatesThenRaisesTranslate)
{
    // Two languages with the same keys; the language 7 texts are UTF-8 bytes.
    writeDemo(7, {"Open=\xC3\x96" "ffnen", "Close=Schlie\xC3\x9F" "en"});
    writeDemo(12, {"Open=Ouvrir", "Close=Fermer"});
    com::Ref<Languages> languages = com::make<Languages>();
    com::Ref<Dictionary> first = demoDictionary();
    com::Ref<Dictionary> second = demoDictionary();
    com::Ref<Translator> one = formTranslator();
    com::Ref<Translator> two = formTranslator();
    const HWND formOne = windows.createWindow(0, "Open");
    const HWND formTwo = windows.createWindow(0, "Close");
    // Registering with false leaves the windows showing their keys; the first log entries confirm
    // it.
    ASSERT_TRUE(one->RegisterWindow(h(formOne), false));
    ASSERT_TRUE(two->RegisterWindow(h(formTwo), false));

    std::vector<std::string> log;
    // Each event logs both window texts at that moment, so the log shows when the windows change
    // relative to the events.
    const auto seen = [&](std::string what) {
        log.push_back(what + ": " + win::GetWindowText(formOne) + ", " + win::GetWindowText(formTwo));
    };
    std::vector<com::ScopedConnection> sinks;
    sinks.emplace_back(first->Update.connect([&] { seen("Update 1"); }));
    sinks.emplace_back(second->Update.connect([&] { seen("Update 2"); }));
    sinks.emplace_back(one->Translate.connect([&] { seen("Translate 1"); }));
    sinks.emplace_back(two->Translate.connect([&] { seen("Translate 2"); }));

    languages->put_UserLanguage(12);
    // Every dictionary reloads first, then every window is retranslated, and only then is
    // Translate raised on each translator, which is why the first Translate already sees both
    // windows in French.
    EXPECT_EQ(log, (std::vector<std::string>{"Update 1: Open, Close", "Update 2: Open, Close",
                                             "Translate 1: Ouvrir, Fermer", "Translate 2: Ouvrir, Fermer"}));
    log.clear();
    // 0x0407 leaves the translator at language 7 with the Demo7 texts; only the last log entry is
    // checked.
    languages->put_UserLanguage(0x0407);
    EXPECT_EQ(log.back(), "Translate 2: \xC3\x96" "ffnen, Schlie\xC3\x9F" "en");
    EXPECT_EQ(one->get_LangID(), 7);
}

TEST_F(LanguagesTest, RefreshFindsNewFilesAndRaisesTranslateWithoutRetranslating)
{
    writeDemo(7, {"Open=Offen"});
    com::Ref<Languages> languages = com::make<Languages>();
    com::Ref<Dictionary> dictionary = demoDictionary();
    com::Ref<Translator> translator = formTranslator();
    const HWND form = windows.createWindow(0, "Open");
    languages->put_UserLanguage(7);
    // Registering with true translates at once, unlike the false used in the other tests.
    ASSERT_TRUE(translator->RegisterWindow(h(form), true));
    ASSERT_EQ(win::GetWindowText(form), "Offen");
    // Only Demo7.txt exists yet, so the list holds one language.
    EXPECT_EQ(languages->get_Count(), 1);

    writeDemo(7, {"Open=\xC3\x96" "ffnen"});
    writeDemo(12, {"Open=Ouvrir"});
    int updates = 0, translates = 0;
    com::ScopedConnection onUpdate(dictionary->Update.connect([&] { ++updates; }));
    com::ScopedConnection onTranslate(translator->Translate.connect([&] { ++translates; }));
    // Refresh rescans the files, so the new Demo12.txt is counted, reloads each dictionary once
    // and raises Translate once, but does not rewrite any window.
    com::callMethod(*languages, u"Refresh");
    EXPECT_EQ(languages->get_Count(), 2) << "French was found";
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(translates, 1);
    EXPECT_EQ(win::GetWindowText(form), "Offen") << "the window waits for the host";
    translator->TranslateAllWindow();
    EXPECT_EQ(win::GetWindowText(form), "\xC3\x96" "ffnen");
}

TEST_F(LanguagesTest, HandlersMayOpenAndCloseFormsAndSwitchAgain)
{
    writeDemo(7, {"A=A7", "B=B7", "C=C7"});
    writeDemo(12, {"A=A12", "B=B12", "C=C12"});
    com::Ref<Languages> languages = com::make<Languages>();
    com::Ref<Dictionary> dictionary = demoDictionary();
    com::Ref<Translator> one = formTranslator();
    com::Ref<Translator> two = formTranslator();
    com::Ref<Translator> three;
    const HWND formOne = windows.createWindow(0, "A");
    const HWND formTwo = windows.createWindow(0, "B");
    HWND formThree = 0;
    one->RegisterWindow(h(formOne), false);
    two->RegisterWindow(h(formTwo), false);

    // On the first switch, form one's handler closes form two, opens form three and switches again.
    int translatesOne = 0, translatesTwo = 0, translatesThree = 0;
    com::ScopedConnection onTwo(two->Translate.connect([&] { ++translatesTwo; }));
    // The handler acts only on its first call: it closes form two, drops its translator, opens
    // form three with a new translator, and switches again from inside the switch.
    com::ScopedConnection onOne(one->Translate.connect([&] {
        if (translatesOne++ > 0)
            return;
        win::DestroyWindow(formTwo);
        two = nullptr;
        three = formTranslator();
        three->Translate.connect([&] { ++translatesThree; });
        formThree = windows.createWindow(0, "C");
        three->RegisterWindow(h(formThree), true);
        languages->put_UserLanguage(12);
    }));
    languages->put_UserLanguage(7);

    // Form one hears both switches; form two's translator is gone before its turn; form three
    // joins during the first switch, so it hears only the second, and the two live translators end
    // on language 12.
    EXPECT_EQ(translatesOne, 2);
    EXPECT_EQ(translatesTwo, 0) << "closed before its turn";
    EXPECT_EQ(translatesThree, 1) << "opened during the first switch, it hears the second";
    EXPECT_EQ(state().userLanguage(), 12);
    EXPECT_EQ(win::GetWindowText(formOne), "A12");
    EXPECT_EQ(win::GetWindowText(formThree), "C12");
    EXPECT_EQ(state().translators().count(), 2u);
}

TEST_F(LanguagesTest, WalksSurviveWhatASpyAnswerSetsOff)
{
    // Every lookup is reported; here the answer to the first report closes the other form and its
    // translator while the retranslation of the first walks its windows.
    writeDemo(7, {"A=A7", "B=B7"});
    com::Ref<FakeSpy> process = com::make<FakeSpy>();
    state().spy().setConnector([&] { return com::Ref<com::Object>(process); });
    com::Ref<Languages> languages = com::make<Languages>();
    com::Ref<Dictionary> dictionary = demoDictionary();
    com::Ref<Translator> one = formTranslator();
    com::Ref<Translator> two = formTranslator();
    const HWND formOne = windows.createWindow(0, "A");
    const HWND childOne = windows.createWindow(formOne, "B");
    const HWND formTwo = windows.createWindow(0, "B");
    one->RegisterWindow(h(formOne), false);
    two->RegisterWindow(h(formTwo), false);
    // A menu bar whose single item is registered with the first translator, so the first
    // translator's walk covers a menu as well as windows.
    const HWND menuOwner = windows.createWindow(0, "Menu");
    const win::HMENU bar = windows.createMenu();
    windows.setMenu(menuOwner, bar);
    win::AppendMenu(bar, win::MF_STRING, 1, "A");
    one->RegisterMenu(h(bar), h(menuOwner), false);

    FakeSpy& spyOne = *process->children.at(1);
    // Acts on the first TranslatorRead only; clearing onMessage first keeps the handler from
    // running again during its own calls.
    spyOne.onMessage = [&](const PostedMessage& m) {
        if (m.code != int32_t(SpyCode::TranslatorRead))
            return;
        spyOne.onMessage = nullptr;
        one->UnregisterMenu(h(bar));
        one->UnregisterWindow(h(formOne));
        two = nullptr;
        win::DestroyWindow(formTwo);
    };
    languages->put_UserLanguage(7);

    // The item whose lookup set off the answer still gets its text; the window walk that would
    // have followed finds the form unregistered, and dropping the second translator leaves one
    // translator.
    EXPECT_EQ(win::GetMenuString(bar, 0, win::MF_BYPOSITION), "A7") << "the item being translated finishes";
    EXPECT_EQ(win::GetWindowText(formOne), "A") << "unregistered before its walk";
    EXPECT_EQ(win::GetWindowText(childOne), "B");
    EXPECT_EQ(state().translators().count(), 1u);
}

} // namespace
} // namespace VocaryX::test
