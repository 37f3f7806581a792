/*
 * Drives the translation functions against an in-process translator whose Find is reached through
 * dispatch id 12. It checks that only own entries count; that captions, tool tips, tabs and column
 * headers take found texts; and that self-translating subtrees are skipped.
 */
#include "common/VocaryXWrapper/VocaryXWrapper.h"

#include "platform/com/Dispatch.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <map>

namespace {

// A translator with a Find of dispatch id 12: own entries are found; a "fallback" entry fills the result
// but reports false, as a text from another section would.
class FakeTranslator : public com::Object {
public:
    std::map<std::u16string, std::u16string> own;
    std::map<std::u16string, std::u16string> fallback;
    std::vector<std::u16string> asked;

    // Own entries give their text and true. A fallback entry gives its text but false. An unknown
    // key leaves the key in value and gives false. Every key asked is recorded in asked.
    bool Find(const std::u16string& key, com::Variant& value)
    {
        asked.push_back(key);
        if (auto it = own.find(key); it != own.end()) {
            value = it->second;
            return true;
        }
        auto it = fallback.find(key);
        value = it != fallback.end() ? it->second : key;
        return false;
    }

    const com::MemberTable* members() const override
    {
        // Built once, it registers Find under dispatch id 12, the id the wrapper invokes.
        static const com::MemberTable table =
            com::MemberTableBuilder<FakeTranslator>().method("Find", 12, &FakeTranslator::Find).build();
        return &table;
    }
};

class VocaryXWrapperTest : public ::testing::Test {
protected:
    // Creates a control with its designed text as a child of form and names it, since keys are
    // built from the object name.
    template <class W>
    W* add(const char* name, const QString& text)
    {
        auto* w = new W(text, &form);
        w->setObjectName(QString::fromLatin1(name));
        return w;
    }

    QWidget form;
    com::Ref<FakeTranslator> translator = com::make<FakeTranslator>();
};

TEST_F(VocaryXWrapperTest, FindGivesTheTextOnlyForOwnEntries)
{
    translator->own[u"a"] = u"A";
    translator->fallback[u"b"] = u"B from elsewhere";
    std::u16string text;
    EXPECT_TRUE(VocaryXWrapper::Find(translator.get(), u"a", text));
    EXPECT_EQ(text, u"A");
    // The fallback text reaches the caller through the by-reference argument even though Find
    // returns false.
    EXPECT_FALSE(VocaryXWrapper::Find(translator.get(), u"b", text));
    EXPECT_EQ(text, u"B from elsewhere");
    EXPECT_FALSE(VocaryXWrapper::Find(nullptr, u"c", text));
    EXPECT_EQ(text, u"c");
    EXPECT_EQ(VocaryXWrapper::TranslateText(u"a", translator.get()), u"A");
    // TranslateText keeps its input when Find returns false, even though a text came back.
    EXPECT_EQ(VocaryXWrapper::TranslateText(u"b", translator.get()), u"b");
}

TEST_F(VocaryXWrapperTest, ControlsTakeFoundCaptionsAndKeepTheirOwnOtherwise)
{
    auto* button = add<QPushButton>("btnOK", "OK");
    auto* check = add<QCheckBox>("chkShow", "Show");
    auto* frame = add<QGroupBox>("Frame1", "Frame");
    // Inside the frame, so it is reached only through the recursive walk.
    auto* label = new QLabel(QStringLiteral("Label"), frame);
    label->setObjectName(QStringLiteral("lblName"));
    auto* empty = add<QLabel>("lblEmpty", "designed");
    button->setToolTip(QStringLiteral("designed tip"));

    translator->own[u"btnOK.Caption"] = u"Gut";
    translator->own[u"lblName.Caption"] = u"Name:";
    translator->own[u"Frame1.Caption"] = u"Rahmen";
    // An own entry that is empty still counts as found and clears the designed text.
    translator->own[u"lblEmpty.Caption"] = u"";
    translator->own[u"btnOK.tooltiptext"] = u"Tipp";
    // Only in fallback, so Find reports false and the designed caption stays.
    translator->fallback[u"chkShow.Caption"] = u"not mine";

    VocaryXWrapper::TranslateControls(&form, translator.get(), false);
    EXPECT_EQ(button->text(), QStringLiteral("Gut"));
    EXPECT_EQ(check->text(), QStringLiteral("Show"));
    EXPECT_EQ(frame->title(), QStringLiteral("Rahmen"));
    EXPECT_EQ(label->text(), QStringLiteral("Name:"));
    EXPECT_EQ(empty->text(), QString());
    // With toolTips false the tip key is not looked up.
    EXPECT_EQ(button->toolTip(), QStringLiteral("designed tip"));

    // A second pass with toolTips set also looks up the tip keys.
    VocaryXWrapper::TranslateControls(&form, translator.get(), true);
    EXPECT_EQ(button->toolTip(), QStringLiteral("Tipp"));
}

TEST_F(VocaryXWrapperTest, SkipsControlsThatTranslateThemselves)
{
    auto* own = new QWidget(&form);
    // The marked widget and everything below it are left out of the walk.
    own->setProperty(VocaryXWrapper::kOwnTranslation, true);
    auto* inner = new QLabel(QStringLiteral("inner"), own);
    inner->setObjectName(QStringLiteral("lblInner"));
    translator->own[u"lblInner.Caption"] = u"translated";
    VocaryXWrapper::TranslateControls(&form, translator.get(), false);
    EXPECT_EQ(inner->text(), QStringLiteral("inner"));
}

TEST_F(VocaryXWrapperTest, TabsAndColumnHeadersGoByTheirKeys)
{
    auto* tabs = new QTabBar(&form);
    tabs->addTab(QStringLiteral("General"));
    tabs->setTabData(0, QStringLiteral("General"));
    // This tab gets no data, so its key is empty and it looks up ".Caption".
    tabs->addTab(QStringLiteral("no key"));
    auto* list = new QTreeWidget(&form);
    list->setColumnCount(2);
    list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
    list->headerItem()->setData(0, VocaryXWrapper::kHeaderKeyRole, QStringLiteral("colName"));

    translator->own[u"General.Caption"] = u"Allgemein";
    translator->own[u".Caption"] = u"ohne Schlüssel";
    translator->own[u"colName.Caption"] = u"Bezeichnung";
    VocaryXWrapper::TranslateControls(&form, translator.get(), false);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Allgemein"));
    EXPECT_EQ(tabs->tabText(1), QString::fromUtf8("ohne Schlüssel"));
    EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("Bezeichnung"));
    // The second header's key is empty too.
    EXPECT_EQ(list->headerItem()->text(1), QString::fromUtf8("ohne Schlüssel"));
}

} // namespace
