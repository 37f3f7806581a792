// What dictionaries and translators report through the spy link, seen by a stand-in for the spy server's
// objects: messages while the debug switch is on, mirrored values, and nothing at all without a connection.
#include "VocaryX/Dictionary.h"
#include "VocaryX/Translator.h"

#include "FakeSpy.h"
#include "TestSupport.h"
#include "interfaces/VocaryX.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace VocaryX::test {
namespace {

class SpyLinkTest : public ComponentTest {
protected:
    void SetUp() override
    {
        ComponentTest::SetUp();
        state().setApplication(u"Host");
        state().spy().setConnector([this] { return com::Ref<com::Object>(process); });
    }

    static std::vector<int32_t> codes(const FakeSpy& spy)
    {
        std::vector<int32_t> out;
        for (const PostedMessage& m : spy.messages)
            out.push_back(m.code);
        return out;
    }

    static void expectRecord(const com::Variant& data, const char16_t* key, const char16_t* volume, int32_t langID,
                             int16_t success, const char16_t* text)
    {
        ASSERT_TRUE(data.isArray());
        const com::Array& r = data.array();
        ASSERT_EQ(r.size(), 5u);
        EXPECT_EQ(r[TextLookupField::Key].str(), key);
        EXPECT_EQ(r[TextLookupField::VolumeGUID].str(), volume);
        EXPECT_EQ(r[TextLookupField::LangID].type(), com::VarType::I4);
        EXPECT_EQ(r[TextLookupField::LangID].toI4(), langID);
        EXPECT_EQ(r[TextLookupField::Success].type(), com::VarType::I2);
        EXPECT_EQ(r[TextLookupField::Success].toI2(), success);
        EXPECT_EQ(r[TextLookupField::String].str(), text);
    }

    com::Ref<FakeSpy> process = com::make<FakeSpy>();
};

TEST_F(SpyLinkTest, DictionaryReportsItsChangesReadsAndWrites)
{
    folder.write("Demo7.txt", dictionaryFile({{"{FORM1}", {"K=v"}}}));
    state().setUserLanguage(7);
    com::Ref<Dictionary> dictionary = com::make<Dictionary>();
    EXPECT_EQ(process->values[u"ProcessID"].toI4(), int32_t(::getpid()));
    EXPECT_EQ(process->values[u"Application"].str(), u"Host");
    ASSERT_EQ(process->children.size(), 1u);
    FakeSpy& spy = *process->children[0];

    dictionary->put_ProjectGUID(u"{abc}");
    EXPECT_EQ(spy.values[u"ProjectGUID"].str(), u"{abc}");
    dictionary->put_Description(u"Demo");
    EXPECT_EQ(spy.values[u"Name"].str(), u"Demo");
    const std::u16string templ = u16(folder.path() + "/Demo[LangID].txt");
    dictionary->put_DictionaryFile(templ);
    EXPECT_EQ(spy.values[u"DictionaryFile"].str(), templ);
    dictionary->Load();
    EXPECT_EQ(dictionary->get_Text(u"k", u"{form1}", 7), u"v");
    EXPECT_EQ(dictionary->get_Text(u"none", u"{form1}", 7), u"");
    dictionary->put_Text(u"k", u"{form1}", 7, u"w");
    dictionary->put_Text(u"new", u"{form1}", 7, u"n");

    using C = SpyCode;
    EXPECT_EQ(codes(spy), (std::vector<int32_t>{int32_t(C::ProjectGUID), int32_t(C::ProjectName), int32_t(C::DictionaryFile),
                                                int32_t(C::Load), int32_t(C::DictionaryRead), int32_t(C::DictionaryRead),
                                                int32_t(C::DictionaryWrite), int32_t(C::DictionaryWrite)}));
    EXPECT_EQ(spy.messages[0].data.str(), u"{abc}");
    EXPECT_EQ(spy.messages[3].data.str(), u16(folder.path() + "/Demo7.txt"));
    expectRecord(spy.messages[4].data, u"k", u"{form1}", 7, 1, u"v");
    expectRecord(spy.messages[5].data, u"none", u"{form1}", 7, 0, u"");
    expectRecord(spy.messages[6].data, u"k", u"{form1}", 7, 1, u"w");
    expectRecord(spy.messages[7].data, u"new", u"{form1}", 7, 0, u"n");

    com::Ref<FakeSpy> keep = process->children[0];
    dictionary.reset();
    EXPECT_EQ(keep->messages.back().code, int32_t(C::DictionaryShutDown));
    EXPECT_TRUE(keep->messages.back().data.isEmpty());
    EXPECT_FALSE(keep->values[u"Active"].toBool());
}

TEST_F(SpyLinkTest, TranslatorReportsTheBoundTableNotTheFallback)
{
    state().textStore().GetOrCreateSection("{OTHER}", 1033).SetKey("K", "fallback");
    com::Ref<Translator> translator = com::make<Translator>();
    FakeSpy& spy = *process->children.at(0);
    translator->put_VolumeGUID(u"{form1}");
    translator->put_LangID(1041);
    translator->put_LangID(1033);
    EXPECT_EQ(spy.values[u"VolumeGUID"].str(), u"{form1}");
    EXPECT_EQ(spy.values[u"LangID"].toI4(), 1033);
    EXPECT_EQ(translator->get_Text(u"k"), u"fallback");

    using C = SpyCode;
    EXPECT_EQ(codes(spy), (std::vector<int32_t>{int32_t(C::VolumeGUID), int32_t(C::ChangeLangID), int32_t(C::ChangeLangID),
                                                int32_t(C::TranslatorRead)}));
    EXPECT_EQ(spy.messages[1].data.toI4(), 1041);
    expectRecord(spy.messages[3].data, u"k", u"{FORM1}", 1033, 0, u"k");
}

TEST_F(SpyLinkTest, SwitchesDecideWhatIsReported)
{
    state().setDebugMessage(false);
    com::Ref<Translator> quiet = com::make<Translator>();
    quiet->put_Description(u"Quiet");
    quiet->get_Text(u"x");
    FakeSpy& spy = *process->children.at(0);
    EXPECT_TRUE(spy.messages.empty());
    EXPECT_EQ(spy.values[u"Name"].str(), u"Quiet");  // mirrored all the same

    state().setRemoteControl(false);
    com::Ref<Dictionary> unseen = com::make<Dictionary>();
    EXPECT_FALSE(unseen->spyObject());
    EXPECT_EQ(process->children.size(), 1u);
}

TEST_F(SpyLinkTest, WithoutAServerNothingIsReported)
{
    state().spy().setConnector([] { return com::Ref<com::Object>(); });
    com::Ref<Translator> translator = com::make<Translator>();
    EXPECT_FALSE(state().spy().connected());
    EXPECT_FALSE(translator->spyObject());
    translator->put_VolumeGUID(u"{X}");
    EXPECT_EQ(translator->get_Text(u"key"), u"key");
    // A later construction tries again.
    state().spy().setConnector([this] { return com::Ref<com::Object>(process); });
    com::Ref<Dictionary> dictionary = com::make<Dictionary>();
    EXPECT_TRUE(state().spy().connected());
    EXPECT_TRUE(dictionary->spyObject());
}

} // namespace
} // namespace VocaryX::test
