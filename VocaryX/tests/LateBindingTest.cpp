// Peers drive the dictionary and the translator by dispatch id: the translator's Text is 0 and Find 12, the
// dictionary's DictionaryFile 2 and Load 3.
#include "VocaryX/Dictionary.h"
#include "VocaryX/Language.h"
#include "VocaryX/Translator.h"

#include "TestSupport.h"
#include "interfaces/VocaryX.h"

#include <gtest/gtest.h>

namespace VocaryX::test {
namespace {

// Thin wrapper over com::invoke with an empty argument list by default, so the tests below read as
// dispatch id, call kind and arguments.
com::Variant call(com::Object& object, int32_t dispid, uint8_t kind, com::Args args = {})
{
    return com::invoke(object, dispid, kind, args);
}

class LateBinding : public ComponentTest {};

TEST_F(LateBinding, DictionaryByDispatchId)
{
    folder.write("Demo7.txt", dictionaryFile({{"{FORM1}", {"Open=Offen"}}}));
    state().setUserLanguage(7);
    com::Ref<com::Object> dictionary = com::make<Dictionary>();
    int updates = 0;
    // Event dispatch id 1 is Update; the count shows Load raises it once.
    com::Connection sink = dictionary->eventHub().connect([&](int32_t dispid, com::Args&) {
        EXPECT_EQ(dispid, 1);
        ++updates;
    });

    const std::u16string templ = u16(folder.path() + "/Demo[LangID].txt");
    call(*dictionary, 2, typelib::Put, {com::Variant(templ)});
    EXPECT_EQ(call(*dictionary, 2, typelib::Get).toString(), templ);
    call(*dictionary, 3, typelib::Method);
    EXPECT_EQ(updates, 1);

    // The key and the volume are given in lower case and still find the entry, so lookups by
    // dispatch id 11 ignore letter case; a put with a fourth argument sets the text.
    const com::Variant key(u"open"), guid(u"{form1}"), language(int32_t(7));
    EXPECT_EQ(call(*dictionary, 11, typelib::Get, {key, guid, language}).toString(), u"Offen");
    call(*dictionary, 11, typelib::Put, {key, guid, language, com::Variant(u"Auf")});
    EXPECT_EQ(com::getProperty(*dictionary, u"Text", {key, guid, language}).toString(), u"Auf");

    // Dispatch id 1 stores the volume in upper case.
    call(*dictionary, 1, typelib::Put, {com::Variant(u"{abc}")});
    EXPECT_EQ(call(*dictionary, 1, typelib::Get).toString(), u"{ABC}");
    // The name is looked up without regard to case and reaches the same member as dispatch id 4.
    com::putProperty(*dictionary, u"description", com::Variant(u"Demo"));
    EXPECT_EQ(call(*dictionary, 4, typelib::Get).toString(), u"Demo");
    sink.disconnect();
}

TEST_F(LateBinding, TranslatorByDispatchId)
{
    state().textStore().GetOrCreateSection("{FORM1}", 1033).SetKey("Open", "Opened");
    state().textStore().GetOrCreateSection("{OTHER}", 1033).SetKey("Close", "Closed");
    com::Ref<com::Object> translator = com::make<Translator>();
    call(*translator, 3, typelib::Put, {com::Variant(int32_t(1033))});
    call(*translator, 1, typelib::Put, {com::Variant(u"{form1}")});
    // The volume set in lower case reads back in upper case.
    EXPECT_EQ(call(*translator, 1, typelib::Get).toString(), u"{FORM1}");
    EXPECT_EQ(call(*translator, 3, typelib::Get).toI4(), 1033);

    // Text is the default member, reached as a property or as a call.
    EXPECT_EQ(call(*translator, 0, typelib::Get, {com::Variant(u"OPEN")}).toString(), u"Opened");
    EXPECT_EQ(call(*translator, 0, typelib::Method, {com::Variant(u"Open")}).toString(), u"Opened");

    com::Variant value;
    // Find fills the by-reference argument and reports whether the key is in the translator's own
    // volume: Close is only in {OTHER}, so it returns false yet still gives its text.
    com::Variant found = call(*translator, 12, typelib::Method, {com::Variant(u"open"), com::Variant::byRef(&value)});
    EXPECT_EQ(found.type(), com::VarType::Bool);
    EXPECT_TRUE(found.toBool());
    EXPECT_EQ(value.toString(), u"Opened");
    found = call(*translator, 12, typelib::Method, {com::Variant(u"Close"), com::Variant::byRef(&value)});
    EXPECT_FALSE(found.toBool());
    EXPECT_EQ(value.toString(), u"Closed");
    EXPECT_EQ(com::dispidOf(*translator, u"find"), 12);

    int translates = 0;
    com::Connection sink = translator->eventHub().connect([&](int32_t dispid, com::Args&) {
        EXPECT_EQ(dispid, 1);
        ++translates;
    });
    // Raising Translate on every registered translator reaches this one as event dispatch id 1.
    state().translators().FireTranslateAll();
    EXPECT_EQ(translates, 1);
    sink.disconnect();
}

} // namespace
} // namespace VocaryX::test
