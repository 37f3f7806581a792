// Row indentation and the flat column header, on a real list with mouse clicks.
#include "common/KelbListView/KelbListView.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override { app_ = std::make_unique<QApplication>(argc_, argv_); }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[32] = "vocary_kelblistview_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// A checked list of three rows in report view, as the check lists use it.
struct CheckedList {
    CheckedList()
    {
        list.setRootIsDecorated(false);
        list.setHeaderLabels({"Name"});
        list.setIconSize({16, 16});
        // A list view's header shows push buttons, as the controls' lists have it.
        list.header()->setSectionsClickable(true);
        for (const char* text : {"first", "second", "third"}) {
            auto* row = new QTreeWidgetItem(&list, QStringList{text});
            row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
            row->setCheckState(0, Qt::Unchecked);
        }
        list.resize(300, 200);
        list.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&list));
    }
    // The centre of the check box of a row, at the place an unindented row has it.
    QPoint checkBoxCentre(int row)
    {
        QStyleOptionViewItem option;
        option.initFrom(&list);
        option.rect = list.visualItemRect(list.topLevelItem(row));
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        option.widget = &list;
        return list.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &list).center();
    }

    QTreeWidget list;
};

TEST(KelbListViewTest, IndentOfTheFirstRowMovesItsCheckBoxByIconWidths)
{
    CheckedList f;
    QTreeWidgetItem* first = f.list.topLevelItem(0);
    QPoint plain = f.checkBoxCentre(0);
    KelbListView::SetItemIndent(&f.list, first, 2);
    EXPECT_EQ(KelbListView::ItemIndent(first), 2);
    EXPECT_EQ(KelbListView::ItemIndent(f.list.topLevelItem(1)), 0);

    // The old place of the check box no longer ticks the row; two icon widths further right does.
    QTest::mouseClick(f.list.viewport(), Qt::LeftButton, {}, plain);
    EXPECT_EQ(first->checkState(0), Qt::Unchecked);
    QTest::mouseClick(f.list.viewport(), Qt::LeftButton, {}, plain + QPoint(32, 0));
    EXPECT_EQ(first->checkState(0), Qt::Checked);

    // The other rows keep their check boxes where they were.
    QTest::mouseClick(f.list.viewport(), Qt::LeftButton, {}, f.checkBoxCentre(1));
    EXPECT_EQ(f.list.topLevelItem(1)->checkState(0), Qt::Checked);
}

TEST(KelbListViewTest, FlatColumnHeadersFlipsTheButtonLookEachCall)
{
    CheckedList f;
    QWidget owner;
    ASSERT_TRUE(f.list.header()->sectionsClickable());
    KelbListView::FlatColumnHeaders(&f.list, &owner);
    EXPECT_FALSE(f.list.header()->sectionsClickable());
    KelbListView::FlatColumnHeaders(&f.list, &owner);
    EXPECT_TRUE(f.list.header()->sectionsClickable());
}

} // namespace
