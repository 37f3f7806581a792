// TransTable on a shown form: columns and rows from a volume, header clicks and Alt with a digit, clicks on
// cells and rows, label editing of the native text, and the volume's and table's events touching one row or
// column each.
#include "ControlTestSupport.h"

#include "VocaryUI/TransTable.h"
#include "VocarySrv/TranslateString.h"
#include "VocarySrv/TranslationTable.h"
#include "VocarySrv/Volume.h"
#include "platform/xml/Document.h"

#include <QHeaderView>
#include <QLineEdit>

namespace uitest {
namespace {

using Lines = std::vector<std::string>;
using VocaryUI::TransTable;
using VocarySrv::TranslateString;
using VocarySrv::Volume;

class TransTableTest : public ControlTest {
protected:
    ProjectDatabase database;
    com::Ref<Volume> volume = com::make<Volume>();
    TransTable* grid = nullptr;
    EventLog log;
    std::vector<com::ScopedConnection> events;

    // A volume with these languages (the first its default) and a grid that shows it.
    void make(std::initializer_list<int32_t> ids)
    {
        holdLanguages(volume->get_VocaryOwner()->get_Languages(), ids);
        grid = place<TransTable>(500, 300);
        events.push_back(grid->SelectString.connect(
            [this](com::Ref<TranslateString> s) { log.add("SelectString " + utf8(s->get_NativeString())); }));
        events.push_back(grid->SelectLanguage.connect([this](std::u16string key) { log.add("SelectLanguage " + utf8(key)); }));
        events.push_back(grid->RMouse.connect([this](com::Ref<TranslateString> s) {
            log.add(s ? "RMouse " + utf8(s->get_NativeString()) : "RMouse nothing");
        }));
    }
    com::Ref<TranslateString> add(const std::u16string& native, std::initializer_list<LanguageText> texts = {})
    {
        return addString(volume, native, texts);
    }
    // The header texts, then one line per row: native text and sub-items joined by "|".
    Lines shown() const
    {
        Lines lines;
        std::string header;
        for (int c = 0; c < grid->List->ColumnCount(); ++c)
            header += (c ? "|" : "") + grid->List->headerItem()->text(c).toStdString();
        lines.push_back(header);
        for (int r = 1; r <= grid->List->Count(); ++r) {
            VocaryUI::ListItem* row = grid->List->Row(r);
            std::string line = utf8(row->Text());
            for (int c = 1; c < grid->List->ColumnCount(); ++c)
                line += "|" + utf8(row->SubItem(c));
            lines.push_back(line);
        }
        return lines;
    }
    std::string name(int32_t id) { return utf8(catalogue(id)->get_Name()); }
    std::string key(int32_t id) { return utf8(catalogue(id)->get_Key()); }
    QPoint headerPoint(int column) const
    {
        QHeaderView* header = grid->List->header();
        return {header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2};
    }
    void clickHeader(int column) { QTest::mouseClick(grid->List->header()->viewport(), Qt::LeftButton, {}, headerPoint(column)); }
    QPoint cellPoint(int row, int column) const
    {
        QRect r = grid->List->visualItemRect(grid->List->Row(row));
        QHeaderView* header = grid->List->header();
        return {header->sectionViewportPosition(column) + header->sectionSize(column) / 2, r.center().y()};
    }
};

// A language with a long name ("Chinese (Simplified)") still shows its whole name over its column.
TEST_F(TransTableTest, ALanguageColumnFitsItsHeader)
{
    make({kFrench, 2052});
    grid->putref_Volume(volume);
    for (int column : {1, 2})
        EXPECT_GE(grid->List->columnWidth(column), grid->List->header()->sectionSizeHint(column)) << column;
}

TEST_F(TransTableTest, LoadShowsOneColumnPerLanguageAndOneRowPerString)
{
    make({kFrench, kGerman});
    auto open = add(u"Open", {{kFrench, u"Ouvrir"}, {kGerman, u"Öffnen"}});
    add(u"Close", {{kGerman, u"Schließen"}});
    grid->putref_Volume(volume);

    EXPECT_EQ(shown(), (Lines{"String|" + name(kFrench) + "|" + name(kGerman), "Open|Ouvrir|Öffnen", "Close||Schließen"}));
    EXPECT_EQ(utf8(grid->List->ColumnKey(0)), "String");
    EXPECT_EQ(utf8(grid->List->ColumnKey(2)), key(kGerman));
    EXPECT_FALSE(grid->List->headerItem()->icon(1).isNull());
    EXPECT_TRUE(grid->List->headerItem()->icon(0).isNull());
    EXPECT_EQ(grid->List->columnWidth(0), VocaryUI::UserControl::TwipsToPixelsX(3000));
    VocaryUI::ListItem* first = grid->List->Row(1);
    EXPECT_EQ(first->Key(), open->get_UniqueID());
    EXPECT_EQ(first->Tag.obj(), com::Ref<com::Object>(open));
    EXPECT_FALSE(first->icon(0).isNull());

    // Late, as the studio reads it: the volume, and the rows through ListItems.
    EXPECT_EQ(lateGet(*grid, 0x68030000).obj(), com::Ref<com::Object>(volume));
    com::Ref<com::Object> items = lateGet(*grid, 0x68030002).toObject();
    EXPECT_EQ(com::getProperty(*items, u"Count").toI4(), 2);
    com::Ref<com::Object> row = com::getProperty(*items, u"Item", {com::Variant(open->get_UniqueID())}).toObject();
    EXPECT_EQ(utf8(com::getProperty(*row, u"Text").toString()), "Open");
    EXPECT_EQ(utf8(com::getProperty(*row, u"SubItems", {com::Variant(int32_t(2))}).toString()), "Öffnen");
    EXPECT_EQ(com::getProperty(*row, u"Tag").obj(), com::Ref<com::Object>(open));
    // A row that is gone leaves its late object without a row.
    volume->get_TranslationTable()->Remove(com::Variant(open));
    EXPECT_THROW(com::getProperty(*row, u"Text"), com::Error);
}

TEST_F(TransTableTest, AVolumeWithoutLanguagesShowsTheStringColumnAndEveryString)
{
    make({kGerman});
    volume->get_VocaryOwner()->get_Languages()->put_PreserveDefault(false);
    volume->get_VocaryOwner()->get_Languages()->Remove(com::Variant(kGerman));
    add(u"Open");
    add(u"Close");
    lateCall(*grid, 0x60030004);  // Load, with no volume yet: only the native column
    EXPECT_EQ(shown(), (Lines{"String"}));
    grid->putref_Volume(volume);
    EXPECT_EQ(shown(), (Lines{"String", "Open", "Close"}));
}

TEST_F(TransTableTest, HeaderClicksSortEachTimeTheOtherWayAndLanguageHeadersRaiseSelectLanguage)
{
    make({kFrench, kGerman});
    add(u"b", {{kFrench, u"Y"}});
    add(u"A", {{kFrench, u"x"}});
    add(u"c", {{kFrench, u"z"}});
    grid->putref_Volume(volume);

    clickHeader(1);
    EXPECT_EQ(shown(), (Lines{"String|" + name(kFrench) + "|" + name(kGerman), "c|z|", "b|Y|", "A|x|"}));
    clickHeader(1);
    EXPECT_EQ(shown()[1], "A|x|");
    EXPECT_EQ(log.lines, (Lines{"SelectLanguage " + key(kFrench), "SelectLanguage " + key(kFrench)}));

    // The native column sorts too (the order flips whichever column was clicked before) and raises nothing.
    log.clear();
    clickHeader(0);
    EXPECT_EQ(shown()[1], "c|z|");
    EXPECT_TRUE(log.lines.empty());

    // Alt+2 clicks the second language's header; Alt+3 has no column with two languages.
    QTest::keyClick(grid->List, Qt::Key_2, Qt::AltModifier);
    EXPECT_EQ(log.lines, (Lines{"SelectLanguage " + key(kGerman)}));
    QTest::keyClick(grid->List, Qt::Key_3, Qt::AltModifier);
    EXPECT_EQ(log.lines.size(), 1u);
}

// Once a header was clicked the grid stays sorted: new and changed rows take their place, and a reload, a
// reset of the string table and a language column moved keep the column and the order.
TEST_F(TransTableTest, SortingLastsForNewAndChangedRowsAndAcrossLoad)
{
    make({kFrench, kGerman});
    add(u"b", {{kFrench, u"Y"}, {kGerman, u"2"}});
    auto a = add(u"A", {{kFrench, u"x"}, {kGerman, u"1"}});
    add(u"c", {{kFrench, u"z"}, {kGerman, u"3"}});
    grid->putref_Volume(volume);
    const std::string header = "String|" + name(kFrench) + "|" + name(kGerman);
    const auto sortedBy = [this](int column, Qt::SortOrder order) {
        const QHeaderView* h = grid->List->header();
        return h->isSortIndicatorShown() && h->sortIndicatorSection() == column && h->sortIndicatorOrder() == order;
    };

    clickHeader(1);
    ASSERT_EQ(shown(), (Lines{header, "c|z|3", "b|Y|2", "A|x|1"}));

    // A new string goes to its place, also when its texts come after it was added; it is selected.
    auto d = add(u"d", {{kFrench, u"y2"}, {kGerman, u"4"}});
    EXPECT_EQ(shown(), (Lines{header, "c|z|3", "d|y2|4", "b|Y|2", "A|x|1"}));
    EXPECT_EQ(grid->get_SelectedItem(), d);
    // A changed text moves its row.
    a->get_VocaryText()->put_Text(com::Variant(kFrench), u"zz");
    EXPECT_EQ(shown(), (Lines{header, "A|zz|1", "c|z|3", "d|y2|4", "b|Y|2"}));

    // Reloading keeps the column and the order, and so does a reset of the string table.
    lateCall(*grid, 0x60030004);
    EXPECT_EQ(shown(), (Lines{header, "A|zz|1", "c|z|3", "d|y2|4", "b|Y|2"}));
    EXPECT_TRUE(sortedBy(1, Qt::DescendingOrder));
    volume->RaiseResetStringTable();
    EXPECT_EQ(shown()[1], "A|zz|1");
    EXPECT_TRUE(sortedBy(1, Qt::DescendingOrder));

    // The native column the other way: a renamed string moves too.
    clickHeader(0);
    EXPECT_EQ(shown(), (Lines{header, "A|zz|1", "b|Y|2", "c|z|3", "d|y2|4"}));
    a->put_NativeString(u"e");
    EXPECT_EQ(shown(), (Lines{header, "b|Y|2", "c|z|3", "d|y2|4", "e|zz|1"}));
    EXPECT_TRUE(sortedBy(0, Qt::AscendingOrder));

    // Sorted by the second language, the first one leaves and comes back: each row keeps its own texts
    // and the grid stays sorted by the column at that position.
    clickHeader(2);
    ASSERT_EQ(shown(), (Lines{header, "d|y2|4", "c|z|3", "b|Y|2", "e|zz|1"}));
    com::Ref<KelbVocary::Languages> languages = volume->get_VocaryOwner()->get_Languages();
    languages->put_PreserveDefault(false);
    languages->Remove(com::Variant(kFrench));
    EXPECT_EQ(shown(), (Lines{"String|" + name(kGerman), "d|4", "c|3", "b|2", "e|1"}));
    languages->Add(catalogue(kFrench), com::Variant(uint8_t(1)));
    EXPECT_EQ(shown(), (Lines{header, "d||4", "c||3", "b||2", "e||1"}));
    EXPECT_TRUE(sortedBy(2, Qt::DescendingOrder));
}

TEST_F(TransTableTest, ClicksOnCellsRowsAndEmptySpace)
{
    make({kFrench, kGerman});
    add(u"Open", {{kGerman, u"Öffnen"}});
    auto close = add(u"Close");
    grid->putref_Volume(volume);
    grid->List->setFocus();
    log.clear();

    // A click on a language cell names the string, then the language.
    QTest::mouseClick(grid->List->viewport(), Qt::LeftButton, {}, cellPoint(1, 2));
    EXPECT_EQ(log.lines, (Lines{"SelectString Open", "SelectLanguage " + key(kGerman)}));
    log.clear();
    QTest::mouseClick(grid->List->viewport(), Qt::LeftButton, {}, cellPoint(2, 0));
    EXPECT_EQ(log.lines, (Lines{"SelectString Close"}));
    EXPECT_EQ(grid->get_SelectedItem(), close);

    // The right button selects the row under it, or nothing, and names what is selected.
    log.clear();
    QTest::mouseClick(grid->List->viewport(), Qt::RightButton, {}, cellPoint(1, 1));
    QTest::mouseClick(grid->List->viewport(), Qt::RightButton, {}, {20, grid->List->viewport()->height() - 5});
    EXPECT_EQ(log.lines, (Lines{"RMouse Open", "RMouse nothing"}));
    EXPECT_EQ(grid->get_SelectedItem(), nullptr);

    // Getting the focus with a row selected names that row's string.
    grid->putref_SelectedItem(close);
    QWidget other(form.get());
    other.setFocusPolicy(Qt::StrongFocus);
    other.show();
    other.setFocus();
    log.clear();
    QApplication::setActiveWindow(form.get());
    grid->List->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(log.lines, (Lines{"SelectString Close"}));
}

TEST_F(TransTableTest, TableEventsTouchOneRowEach)
{
    make({kFrench});
    auto open = add(u"Open");
    grid->putref_Volume(volume);

    auto save = add(u"Save", {{kFrench, u"Enregistrer"}});
    EXPECT_EQ(grid->get_SelectedItem(), save);
    EXPECT_EQ(shown(), (Lines{"String|" + name(kFrench), "Open|", "Save|Enregistrer"}));

    // A row the table changes is refilled and selected; the other rows keep what they show.
    grid->List->Row(2)->setText(0, QStringLiteral("untouched"));
    open->get_VocaryText()->put_Text(com::Variant(kFrench), u"Ouvrir");
    EXPECT_EQ(shown(), (Lines{"String|" + name(kFrench), "Open|Ouvrir", "untouched|Enregistrer"}));
    EXPECT_EQ(grid->get_SelectedItem(), open);

    // Delete removes the selected row's string from the table, and the row follows the table.
    lateCall(*grid, 0x60030006);
    EXPECT_EQ(volume->get_TranslationTable()->count(), 1);
    EXPECT_EQ(grid->List->Count(), 1);
    grid->List->ClearSelection();
    try {
        grid->Delete();
        ADD_FAILURE() << "Delete without a selected row";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), 91);
    }
    EXPECT_EQ(volume->get_TranslationTable()->count(), 1);
}

// The rows keep their texts themselves: a text typed into one language reaches the views as a change of that
// one cell, and itemChanged names its column.
TEST_F(TransTableTest, ATypedTextIsAnnouncedForItsOwnCell)
{
    make({kFrench, kGerman});
    auto open = add(u"Open", {{kFrench, u"Ouvrir"}, {kGerman, u"Öffnen"}});
    add(u"Close", {{kGerman, u"Schließen"}});
    grid->putref_Volume(volume);
    std::vector<std::pair<QModelIndex, QModelIndex>> cells;
    std::vector<int> columns;
    QObject::connect(grid->List->model(), &QAbstractItemModel::dataChanged,
                     [&cells](const QModelIndex& from, const QModelIndex& to) { cells.emplace_back(from, to); });
    QObject::connect(grid->List, &QTreeWidget::itemChanged,
                     [&columns](QTreeWidgetItem*, int column) { columns.push_back(column); });

    open->get_VocaryText()->put_Text(com::Variant(kGerman), u"Öffnen…");
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].first, grid->List->model()->index(0, 2));
    EXPECT_EQ(cells[0].second, cells[0].first);
    EXPECT_EQ(columns, std::vector<int>{2});
    EXPECT_EQ(shown(), (Lines{"String|" + name(kFrench) + "|" + name(kGerman), "Open|Ouvrir|Öffnen…", "Close||Schließen"}));
    EXPECT_EQ(grid->List->model()->data(grid->List->model()->index(0, 2), Qt::EditRole).toString(), QStringLiteral("Öffnen…"));
}

TEST_F(TransTableTest, LanguagesAddedOrRemovedMoveOnlyTheirColumn)
{
    make({kFrench, kGerman, kEnglish});
    add(u"Open", {{kFrench, u"Ouvrir"}, {kGerman, u"Öffnen"}, {kEnglish, u"Open!"}});
    grid->putref_Volume(volume);
    com::Ref<KelbVocary::Languages> languages = volume->get_VocaryOwner()->get_Languages();

    languages->Remove(com::Variant(kGerman));
    EXPECT_EQ(shown(), (Lines{"String|" + name(kFrench) + "|" + name(kEnglish), "Open|Ouvrir|Open!"}));

    languages->Add(catalogue(kGerman), com::Variant(uint8_t(2)));
    EXPECT_EQ(shown(), (Lines{"String|" + name(kFrench) + "|" + name(kGerman) + "|" + name(kEnglish), "Open|Ouvrir||Open!"}));
    EXPECT_EQ(utf8(grid->List->ColumnKey(2)), key(kGerman));
    EXPECT_FALSE(grid->List->headerItem()->icon(2).isNull());
}

TEST_F(TransTableTest, LabelEditingRenamesTheStringUnlessTheTableHoldsTheText)
{
    make({kFrench});
    auto open = add(u"Open");
    add(u"Close");
    grid->putref_Volume(volume);

    const auto rename = [&](VocaryUI::ListItem* row, const QString& text) {
        grid->List->Select(row);
        lateCall(*grid, 0x60030003);  // StartLabelEdit
        auto* editor = grid->List->viewport()->findChild<QLineEdit*>();
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->text().toStdU16String(), row->Text());
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();  // the editor commits after the key
        // The closed editor goes, so that the next rename finds its own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    rename(grid->List->Row(1), QStringLiteral("Open file"));
    EXPECT_EQ(utf8(open->get_NativeString()), "Open file");
    EXPECT_EQ(utf8(grid->List->Row(1)->Text()), "Open file");

    // A text the table holds (in any letter case) is refused and the label shows the old text.
    rename(grid->List->Row(1), QStringLiteral("CLOSE"));
    EXPECT_EQ(utf8(open->get_NativeString()), "Open file");
    EXPECT_EQ(utf8(grid->List->Row(1)->Text()), "Open file");
    EXPECT_EQ(volume->get_TranslationTable()->count(), 2);

    // In a sorted grid the renamed row moves to its place, and a refused text leaves it where it was.
    clickHeader(0);
    ASSERT_EQ(utf8(grid->List->Row(1)->Text()), "Open file");
    rename(grid->List->Row(2), QStringLiteral("Zoom"));
    EXPECT_EQ(shown(), (Lines{"String|" + name(kFrench), "Zoom|", "Open file|"}));
    rename(grid->List->Row(2), QStringLiteral("ZOOM"));
    EXPECT_EQ(shown(), (Lines{"String|" + name(kFrench), "Zoom|", "Open file|"}));
    EXPECT_EQ(utf8(open->get_NativeString()), "Open file");
}

TEST_F(TransTableTest, TheSameVolumeDoesNotReloadAndAResetFollowsTheNewTable)
{
    make({kFrench});
    add(u"Open");
    grid->putref_Volume(volume);
    grid->List->Row(1)->setText(0, QStringLiteral("untouched"));
    latePutRef(*grid, 0x68030000, com::Variant(volume));
    EXPECT_EQ(utf8(grid->List->Row(1)->Text()), "untouched");

    // A restore replaces the volume's table: the grid shows the new one and follows its events.
    com::Ref<VocarySrv::TranslationTable> old = volume->get_TranslationTable();
    auto other = com::make<Volume>();
    holdLanguages(other->get_VocaryOwner()->get_Languages(), {kFrench});
    auto restored = com::make<TranslateString>();
    restored->put_NativeString(u"Restored");
    other->get_TranslationTable()->Add(restored);
    xml::Document document;
    ASSERT_TRUE(document.loadXML(u"<TranslationTable/>"));
    other->TransformNode(document.get_documentElement());
    volume->TransformFromNode(document.get_documentElement());
    volume->RaiseResetStringTable();
    EXPECT_EQ(shown(), (Lines{"String|" + name(kFrench), "Restored|"}));

    add(u"After");
    EXPECT_EQ(shown().back(), "After|");
    auto stray = com::make<TranslateString>();
    stray->put_NativeString(u"Stray");
    old->Add(stray);
    EXPECT_EQ(grid->List->Count(), 2);
}

TEST_F(TransTableTest, CaptionNamesTheNativeColumn)
{
    make({kFrench});
    EXPECT_EQ(utf8(lateGet(*grid, -518).toString()), "String");
    latePut(*grid, -518, com::Variant(u"Zeichenkette"));
    grid->putref_Volume(volume);
    EXPECT_EQ(grid->List->headerItem()->text(0).toStdString(), "Zeichenkette");
    // With its columns shown, the header follows at once.
    latePut(*grid, -518, com::Variant(u"Chaîne"));
    EXPECT_EQ(grid->List->headerItem()->text(0).toStdString(), "Chaîne");
    EXPECT_EQ(utf8(grid->get_Caption()), "Chaîne");
}

} // namespace
} // namespace uitest
