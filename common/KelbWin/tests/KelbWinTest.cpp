/*
 * Checks the conversions at 15 twips per pixel, their rounding and overflow errors, and the cursor
 * and client-area helpers on a shown window.
 */
#include "common/KelbWin/KelbWin.h"

#include "platform/com/Error.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The offscreen screen reports 96 dpi: 15 twips per pixel.
class KelbWinTest : public ::testing::Test {
protected:
};

TEST_F(KelbWinTest, ConvertsAtFifteenTwipsPerPixel)
{
    ASSERT_DOUBLE_EQ(KelbWin::TwipsPerPixelX(), 15.0);
    EXPECT_EQ(KelbWin::PixelsToTwips({10, 20}), (KelbWin::Point{150, 300}));
    // 7/15 = 0.47 gives 0 and 8/15 = 0.53 gives 1; the negative values mirror them.
    EXPECT_EQ(KelbWin::TwipsToPixels({7, 8}), (KelbWin::Point{0, 1}));
    EXPECT_EQ(KelbWin::TwipsToPixels({-8, -7}), (KelbWin::Point{-1, 0}));
}

TEST_F(KelbWinTest, OverflowRaisesError6)
{
    try {
        // 214748364 pixels times 15 is about 3.2 billion twips, beyond the 32-bit maximum.
        KelbWin::PixelsToTwips({std::numeric_limits<int32_t>::max() / 10, 0});
        FAIL() << "no overflow";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), com::err::Overflow);
    }
    // INT32_MIN minus 1 leaves the 32-bit range.
    EXPECT_THROW(KelbWin::PointDiff({std::numeric_limits<int32_t>::min(), 0}, {1, 0}), com::Error);
    EXPECT_EQ(KelbWin::PointDiff({5, 7}, {8, 2}), (KelbWin::Point{-3, 5}));
}

TEST_F(KelbWinTest, CursorLeftOfAndAboveTheClientAreaIsNegative)
{
    QWidget window;
    window.setGeometry(200, 150, 300, 200);
    window.show();
    QCursor::setPos(190, 100);
    const KelbWin::Point origin = KelbWin::GetClientOrigin(&window);
    const KelbWin::Point client = KelbWin::GetCursorPosClient(&window);
    EXPECT_EQ(client, KelbWin::PointDiff(KelbWin::GetCursorPoint(), origin));
    // The sign checks run only when the cursor really reports the position just set.
    if (KelbWin::GetCursorPoint() == KelbWin::Point{190, 100}) {
        EXPECT_LT(client.x, 0);
        EXPECT_LT(client.y, 0);
        EXPECT_EQ(KelbWin::GetCursorPosTwips(&window), KelbWin::PixelsToTwips(client));
    }
    EXPECT_EQ(KelbWin::GetClientSize(&window), (KelbWin::Point{300, 200}));
    // 300 by 200 pixels at 15 twips per pixel.
    EXPECT_EQ(KelbWin::GetClientSizeTwips(&window), (KelbWin::Point{4500, 3000}));
    EXPECT_EQ(KelbWin::GetClientSize(nullptr), (KelbWin::Point{}));
    EXPECT_EQ(KelbWin::GetClientOrigin(nullptr), (KelbWin::Point{}));
}

} // namespace
