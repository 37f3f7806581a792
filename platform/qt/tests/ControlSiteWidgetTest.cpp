// The control site widget: invisible at run time, the control's picture in design mode, and the site
// that the control talks to.
#include "platform/qt/ControlSiteWidget.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <span>
#include <vector>

namespace {

// A minimal control with a 40x30 extent and nothing to load or save. change and redraw let the
// tests fire the control's notifications.
class SampleControl : public com::Control {
public:
    SampleControl() { setExtent(40, 30); }
    void Load(com::ByteStream&) override {}
    void Save(com::ByteStream&) const override {}
    int designBitmap() const override { return 101; }
    void change(int32_t dispid) { notifyChanged(dispid); }
    void redraw() { requestRedraw(); }
};

TEST(ControlSiteWidget, IsInvisibleAtRunTimeWhateverTheFormShows)
{
    QWidget form;
    auto* site = new qtp::ControlSiteWidget(&form);
    site->setControl(com::make<SampleControl>());
    form.show();
    // The site stays hidden in the default user mode, even after both the form and the site itself
    // are shown.
    EXPECT_FALSE(site->isVisible());
    site->show();
    EXPECT_FALSE(site->isVisible());
    EXPECT_TRUE(site->UserMode());
}

TEST(ControlSiteWidget, ShowsTheControlsPictureInDesignMode)
{
    QWidget form;
    auto* site = new qtp::ControlSiteWidget(&form);
    auto control = com::make<SampleControl>();
    site->setControl(control);
    // Switching to design mode is what lets the site show along with the form.
    site->setUserMode(false);
    form.show();
    EXPECT_TRUE(site->isVisible());
    EXPECT_FALSE(site->UserMode());
    // The size hint follows the 40x30 extent set in the control's constructor.
    EXPECT_EQ(site->sizeHint(), QSize(40, 30));

    QPixmap picture(40, 30);
    picture.fill(Qt::red);
    // The set pixmap is what the site paints, so the centre pixel reads back red.
    site->setDesignPixmap(picture);
    site->resize(40, 30);
    QImage shown = site->grab().toImage();
    EXPECT_EQ(shown.pixelColor(20, 15), QColor(Qt::red));

    // Going back to user mode hides the site again.
    site->setUserMode(true);
    EXPECT_FALSE(site->isVisible());
}

// A control whose library carries its design-time picture: a BMP file, blue above and yellow below.
class PicturedControl : public SampleControl {
public:
    PicturedControl()
    {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::blue);
        // Rows 0 to 2 stay blue and row 3 becomes yellow.
        for (int x = 0; x < 4; ++x)
            image.setPixelColor(x, 3, Qt::yellow);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "BMP");
        // The BMP file bytes are kept here, and designPicture returns a view of them.
        bmp_.assign(buffer.data().begin(), buffer.data().end());
    }
    std::span<const unsigned char> designPicture() const override
    {
        return {reinterpret_cast<const unsigned char*>(bmp_.data()), bmp_.size()};
    }

private:
    std::vector<char> bmp_;
};

TEST(ControlSiteWidget, PaintsTheControlsOwnPictureAtItsSizeInDesignMode)
{
    QWidget form;
    auto* site = new qtp::ControlSiteWidget(&form);
    site->setControl(com::make<PicturedControl>());
    site->setUserMode(false);
    form.show();
    // The 4x4 picture is stretched to 40x40, so each source pixel covers 10x10. Point (20,20)
    // falls in source row 2, which is blue. Point (37,38) falls in row 3, which is yellow.
    site->resize(40, 40);
    QImage shown = site->grab().toImage();
    EXPECT_EQ(shown.pixelColor(2, 2), QColor(Qt::blue));
    EXPECT_EQ(shown.pixelColor(20, 20), QColor(Qt::blue)) << "stretched to the bounds";
    EXPECT_EQ(shown.pixelColor(37, 38), QColor(Qt::yellow));
}

TEST(ControlSiteWidget, IsTheSiteTheControlTalksTo)
{
    auto control = com::make<SampleControl>();
    auto other = com::make<SampleControl>();
    {
        // The site lives on the stack, so leaving this block destroys it and the last check can
        // run.
        qtp::ControlSiteWidget site;
        site.setControl(control);
        EXPECT_EQ(control->clientSite(), &site);
        EXPECT_EQ(site.control(), control.get());

        QSignalSpy changed(&site, &qtp::ControlSiteWidget::propertyChanged);
        control->change(7);
        ASSERT_EQ(changed.count(), 1);
        EXPECT_EQ(changed.at(0).at(0).toInt(), 7);
        control->redraw();  // asks for a repaint; nothing to see while hidden, and nothing breaks

        // Giving the site a new control detaches the previous one.
        site.setControl(other);
        EXPECT_EQ(control->clientSite(), nullptr) << "the previous control lets go of its site";
        EXPECT_EQ(other->clientSite(), &site);
    }
    EXPECT_EQ(other->clientSite(), nullptr) << "a site that goes leaves no dangling pointer behind";
}

} // namespace
