// The tree view under the volume and project trees: its nodes by key while nodes come, go and come back in
// numbers that make its index grow and close gaps, and the icon a node shows for its image key.
#include "VocaryUI/ImageList.h"
#include "VocaryUI/TreeView.h"
#include "platform/com/Error.h"

#include <QIcon>
#include <QPixmap>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using VocaryUI::TreeNode;
using VocaryUI::TreeView;

QIcon filled(Qt::GlobalColor color)
{
    QPixmap picture(16, 16);
    picture.fill(color);
    return QIcon(picture);
}

// Keys of every length up to 40 characters (GUIDs and folder ids have 36 to 38), many of them alike but for
// their last or first character, so that look-ups must tell apart keys whose hashes may meet.
std::vector<std::u16string> manyKeys(int count)
{
    std::vector<std::u16string> keys;
    for (int i = 0; i < count; ++i) {
        std::u16string key(size_t(i % 41), u'k');
        if (!key.empty()) {
            key.back() = char16_t(u'A' + i % 26);
            key.front() = char16_t(u'a' + (i / 26) % 26);
        }
        key += u'#';
        for (int n = i; n > 0; n /= 10)
            key += char16_t(u'0' + n % 10);
        keys.push_back(key);
    }
    return keys;
}

// Nodes come in thousands, a third of them leave (taken out or removed), the taken ones come back and the
// removed ones are made anew: each step leaves every key naming its node and no other.
TEST(TreeViewTest, KeysFindTheirNodesWhileNodesComeGoAndComeBack)
{
    TreeView tree;
    const std::vector<std::u16string> keys = manyKeys(3000);
    TreeNode* top = tree.AddNode(nullptr, u"top", u"Top", {});
    std::vector<TreeNode*> nodes;
    for (const std::u16string& key : keys)
        nodes.push_back(tree.AddNode(top, key, key, {}));
    ASSERT_EQ(tree.Count(), 3001);

    std::vector<std::unique_ptr<TreeNode>> taken;
    for (size_t i = 0; i < keys.size(); i += 3) {
        if (i % 2)
            taken.push_back(tree.TakeNode(nodes[i]));
        else
            tree.RemoveNode(nodes[i]);
    }
    EXPECT_EQ(tree.Count(), 3001 - 1000);
    for (size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(i);
        if (i % 3 == 0) {
            EXPECT_EQ(tree.Find(keys[i]), nullptr);
        } else {
            EXPECT_EQ(tree.Find(keys[i]), nodes[i]);
            EXPECT_EQ(tree.Item(std::u16string_view(keys[i])), nodes[i]);
        }
    }

    for (std::unique_ptr<TreeNode>& node : taken)
        tree.PutNode(top, std::move(node));
    for (size_t i = 0; i < keys.size(); i += 6)
        nodes[i] = tree.AddNode(top, keys[i], keys[i], {});
    EXPECT_EQ(tree.Count(), 3001);
    EXPECT_EQ(top->childCount(), 3000);
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(tree.Find(keys[i]), nodes[i]) << i;

    // A key that a node has is refused, whichever way the new node comes.
    try {
        tree.AddNode(top, keys[7], u"twin", {});
        ADD_FAILURE() << "no error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), 35602);
    }
    std::unique_ptr<TreeNode> out = tree.TakeNode(nodes[8]);
    tree.AddNode(top, keys[8], u"newcomer", {});
    try {
        tree.PutNode(top, std::move(out));
        ADD_FAILURE() << "no error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), 35602);
    }
    EXPECT_EQ(tree.Find(keys[8])->Text(), u"newcomer");
    EXPECT_EQ(tree.Find(u"nobody"), nullptr);
}

// Nodes leave from the front, the back and the middle of their parent, shown or not, and the others keep
// their order.
TEST(TreeViewTest, ATakenNodeLeavesItsOwnPlace)
{
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        TreeView tree;
        TreeNode* top = shown ? tree.AddNode(nullptr, u"top", u"Top", {}) : tree.AddTopNodeAside(u"top", u"Top", {});
        for (const char16_t* key : {u"a", u"b", u"c", u"d", u"e"})
            tree.AddNode(top, key, key, {});
        const auto children = [&] {
            std::u16string seen;
            for (int i = 0; i < top->childCount(); ++i)
                seen += static_cast<TreeNode*>(top->child(i))->Key();
            return seen;
        };
        std::unique_ptr<TreeNode> e = tree.TakeNode(tree.Find(u"e"));
        EXPECT_EQ(children(), u"abcd");
        std::unique_ptr<TreeNode> a = tree.TakeNode(tree.Find(u"a"));
        EXPECT_EQ(children(), u"bcd");
        std::unique_ptr<TreeNode> c = tree.TakeNode(tree.Find(u"c"));
        EXPECT_EQ(children(), u"bd");
        tree.PutNode(top, std::move(a));
        tree.RemoveNode(tree.Find(u"d"));
        EXPECT_EQ(children(), u"ba");
        std::unique_ptr<TreeNode> b = tree.TakeNode(tree.Find(u"b"));
        std::unique_ptr<TreeNode> last = tree.TakeNode(tree.Find(u"a"));
        EXPECT_EQ(top->childCount(), 0);
        EXPECT_EQ(e->parent(), nullptr);
        EXPECT_EQ(last->parent(), nullptr);
        tree.ShowTopNode(top);
    }
}

// A node shows the icon of its image key, the list's own, until an icon is set on it; a node without an
// image key shows none.
TEST(TreeViewTest, ANodeShowsTheIconOfItsImageUntilAnotherIsSet)
{
    VocaryUI::ImageList images;
    images.Add(u"Folder", filled(Qt::yellow));
    TreeView tree;
    tree.SetImageList(&images);
    TreeNode* folder = tree.AddNode(nullptr, u"f", u"F", u"Folder");
    TreeNode* plain = tree.AddNode(folder, u"p", u"P", {});

    EXPECT_EQ(folder->icon(0).cacheKey(), images.Icon(u"Folder").cacheKey());
    EXPECT_EQ(tree.model()->data(tree.indexFromItem(folder), Qt::DecorationRole).value<QIcon>().cacheKey(),
              images.Icon(u"Folder").cacheKey());
    EXPECT_TRUE(folder->data(1, Qt::DecorationRole).isNull());
    EXPECT_EQ(folder->text(0), QStringLiteral("F"));
    EXPECT_TRUE(plain->icon(0).isNull());

    const QIcon other = filled(Qt::blue);
    folder->setIcon(0, other);
    EXPECT_EQ(folder->icon(0).cacheKey(), other.cacheKey());
    folder->setIcon(0, QIcon());
    EXPECT_TRUE(folder->icon(0).isNull());

    // A missing image key is refused.
    try {
        tree.AddNode(folder, u"g", u"G", u"Nothing");
        ADD_FAILURE() << "no error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), 35601);
    }
    EXPECT_EQ(tree.Find(u"g"), nullptr);
}

} // namespace
