// The property pane: the keyed list of values with its events, the list control that follows it, and the
// pane that shows the collection last given to it.
#include "StudioTestSupport.h"

#include "VocaryStd/MainFrm.h"
#include "VocaryStd/PropValues.h"
#include "VocaryStd/PropertyFrm.h"
#include "VocaryStd/PropertyList.h"
#include "common/KelbWin/KelbWin.h"

#include <QTreeWidget>

#include <cmath>

namespace {

using com::Variant;
using Lines = std::vector<std::string>;
using VocaryStd::PropValue;
using VocaryStd::PropValues;
using VocaryStd::PropertyList;

// Records a collection's events as "METHOD key" lines.
struct Recorder {
    // The connection is a member, so the listener lasts exactly as long as the Recorder that owns
    // the lines it writes to.
    explicit Recorder(PropValues& values)
        : connection(values.Changed.connect([this](com::Ref<PropValue> pv, std::u16string method) {
              lines.push_back(com::toUtf8(method) + " " + com::toUtf8(pv->get_Key()));
          }))
    {
    }
    // Returns the lines recorded so far and empties the list, so each check sees only the events
    // since the previous take.
    Lines take() { return std::exchange(lines, {}); }
    Lines lines;
    com::ScopedConnection connection;
};

// Makes an entry with a key only, belonging to no collection.
com::Ref<PropValue> entry(const std::u16string& key)
{
    auto pv = com::make<PropValue>();
    pv->put_Key(key);
    return pv;
}

// The rows of a list as "key|value" texts.
Lines rowsOf(const PropertyList& list)
{
    Lines rows;
    // Column 0 of each top-level row holds the key and column 1 the shown value.
    for (int i = 0; i < list.list()->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = list.list()->topLevelItem(i);
        rows.push_back(row->text(0).toStdString() + "|" + row->text(1).toStdString());
    }
    return rows;
}

TEST(PropValuesTest, WritesAnnounceInsertThenUpdateAndMissingKeysChangeNothing)
{
    auto values = com::make<PropValues>();
    Recorder heard(*values);

    values->put_PropValueEx(u"Alive", Variant(true));
    // Writing a new key announces INSERT for the new entry and then UPDATE for its value.
    EXPECT_EQ(heard.take(), (Lines{"INSERT Alive", "UPDATE Alive"}));
    values->put_PropValueEx(u"alive", Variant(false));  // keys ignore letter case
    // The event names the stored key "Alive", not the "alive" that was written.
    EXPECT_EQ(heard.take(), (Lines{"UPDATE Alive"}));
    EXPECT_FALSE(values->get_PropValue(u"Alive").toBool());

    // A read through PropValueEx makes the missing entry and gives no object.
    const Variant made = values->get_PropValueEx(u"Name");
    EXPECT_TRUE(made.isObject());
    EXPECT_FALSE(made.obj());
    EXPECT_EQ(heard.take(), (Lines{"INSERT Name"}));
    EXPECT_TRUE(values->get_Item(Variant(u"Name"))->get_Value().isEmpty());

    // PropValue reads and writes existing entries only.
    EXPECT_FALSE(values->get_PropValue(u"Missing").obj());
    // Writing a missing key through PropValue makes no entry and no event; the count of 2 below
    // confirms it.
    values->put_PropValue(u"Missing", Variant(int32_t(3)));
    values->put_PropValue(u"Name", Variant(u"Host"));
    EXPECT_EQ(heard.take(), (Lines{"UPDATE Name"}));
    EXPECT_EQ(values->get_Count(), 2);
    // Positions are counted from 1: 2 is "Name", while 3 and 0 are out of range and give null.
    EXPECT_EQ(values->get_Item(Variant(int32_t(2)))->get_Key(), u"Name");
    EXPECT_FALSE(values->get_Item(Variant(int32_t(3))));
    EXPECT_FALSE(values->get_Item(Variant(int32_t(0))));
}

TEST(PropValuesTest, AddAndRemoveReportFailureWithoutAnnouncing)
{
    auto values = com::make<PropValues>();
    Recorder heard(*values);
    com::Ref<PropValue> alive = entry(u"Alive");
    std::vector<std::u16string> ownEvents;
    // The entry's own Changed signal passes only the method name.
    com::ScopedConnection own = alive->Changed.connect([&](std::u16string m) { ownEvents.push_back(m); });

    EXPECT_TRUE(values->Add(alive));
    EXPECT_EQ(alive->get_Parent().get(), values.get());
    // A key that differs only in letter case is refused like a null, and neither refusal is
    // announced.
    EXPECT_FALSE(values->Add(entry(u"ALIVE")));
    EXPECT_FALSE(values->Add(nullptr));
    EXPECT_EQ(heard.take(), (Lines{"INSERT Alive"}));

    EXPECT_FALSE(values->Remove(Variant(u"Missing")));
    EXPECT_FALSE(values->Remove(Variant(int32_t(5))));
    // A separate entry with the same key is not removed from this collection.
    EXPECT_FALSE(values->Remove(Variant(com::Ref<com::Object>(entry(u"Alive")))));  // an entry of no collection
    EXPECT_TRUE(heard.take().empty());

    EXPECT_TRUE(values->Remove(Variant(int32_t(1))));
    EXPECT_EQ(heard.take(), (Lines{"DELETE Alive"}));
    EXPECT_FALSE(alive->get_Parent());
    EXPECT_EQ(values->get_Count(), 0);
    // The entry's own listeners heard the insert and the delete as well.
    EXPECT_EQ(ownEvents, (std::vector<std::u16string>{u"INSERT", u"DELETE"}));

    // Once removed, an entry's changes reach only its own listeners.
    alive->put_Value(Variant(true));
    EXPECT_TRUE(heard.take().empty());
}

class PropertyListTest : public studiotest::StudioTest {
protected:
    void SetUp() override
    {
        StudioTest::SetUp();
        // The dictionaries turn keys and the words True and False into the text shown: English
        // 1033, German 1031.
        writeDictionary(1033, {"Alive=Alive", "True=Yes", "False=No", "Name=Name"});
        writeDictionary(1031, {"Alive=Lebendig", "True=Ja", "False=Nein", "Name=Name"});
        main = openStudio();
        ASSERT_TRUE(main);
    }
    void TearDown() override
    {
        main.reset();
        StudioTest::TearDown();
    }
    std::unique_ptr<VocaryStd::MainFrm> main;
};

TEST_F(PropertyListTest, RowsFollowTheCollectionAndShowValuesByTheirKind)
{
    PropertyList list;
    auto values = com::make<PropValues>();
    values->put_PropValueEx(u"Before", Variant(u"bound"));
    // Binding shows the entries already in the collection.
    list.putref_PropValues(values);
    EXPECT_EQ(rowsOf(list), (Lines{"Before|bound"}));

    values->put_PropValueEx(u"Alive", Variant(true));
    values->put_PropValueEx(u"ProcessID", Variant(int32_t(1234)));
    // Reading a missing key creates "Empty", which shows a blank value column.
    values->get_PropValueEx(u"Empty");
    values->put_PropValueEx(u"Name", Variant(u"Demo"));
    // Rows keep insertion order, and the boolean shows the English dictionary's "Yes".
    EXPECT_EQ(rowsOf(list), (Lines{"Before|bound", "Alive|Yes", "ProcessID|1234", "Empty|", "Name|Demo"}));

    // An object or a kind the list does not show leaves the column as it was.
    values->put_PropValueEx(u"Name", Variant(com::Ref<com::Object>(com::make<PropValues>())));
    // A double is not a kind the list shows, so "ProcessID" keeps 1234.
    values->put_PropValueEx(u"ProcessID", Variant(1.5));
    values->Remove(Variant(u"Before"));
    EXPECT_EQ(rowsOf(list), (Lines{"Alive|Yes", "ProcessID|1234", "Empty|", "Name|Demo"}));

    // A new collection replaces every row; the old one is no longer followed.
    auto next = com::make<PropValues>();
    list.putref_PropValues(next);
    values->put_PropValueEx(u"Later", Variant(u"unseen"));
    // The old collection's new key does not reach the list.
    EXPECT_TRUE(rowsOf(list).empty());
    EXPECT_EQ(list.get_PropValues().get(), next.get());
}

TEST_F(PropertyListTest, KeyColumnTakesHalfTheWidthUpTo2200Twips)
{
    PropertyList list;
    list.show();
    const double twips = KelbWin::TwipsPerPixelX();
    // 3000 twips gives a key column of 1500, half the width; for 6000 twips half would be 3000, so
    // the column stops at 2200.
    for (auto [width, key] : {std::pair{3000, 1500}, std::pair{6000, 2200}}) {
        SCOPED_TRACE(width);
        // If there were 15 twips per pixel, 3000 twips would be 200 pixels.
        const int pixels = int(std::lround(width / twips));
        list.resize(pixels, 100);
        // The tolerance of one pixel, measured in twips, covers the rounding to whole pixels.
        EXPECT_NEAR(list.list()->columnWidth(0) * twips, key, twips);
        // The two columns together fill the list's width.
        EXPECT_NEAR((list.list()->columnWidth(0) + list.list()->columnWidth(1)) * twips, width, twips);
    }
}

TEST_F(PropertyListTest, TheStudiosLanguageSwitchShowsKeysAndBooleansAnew)
{
    VocaryStd::PropertyFrm* pane = main->propertyFrm();
    auto values = com::make<PropValues>();
    pane->putref_PropValues(values);
    values->put_PropValueEx(u"Alive", Variant(false));
    values->put_PropValueEx(u"Name", Variant(u"Demo"));
    EXPECT_EQ(rowsOf(*pane->list()), (Lines{"Alive|No", "Name|Demo"}));

    // Switching the studio to German redraws keys and booleans from the 1031 dictionary; the
    // string "Demo" stays as it was.
    main->languages().put_UserLanguage(1031);
    settle();
    EXPECT_EQ(rowsOf(*pane->list()), (Lines{"Lebendig|Nein", "Name|Demo"}));
    // The switch keeps the same collection in the pane.
    EXPECT_EQ(pane->get_PropValues().get(), values.get());
}

} // namespace
