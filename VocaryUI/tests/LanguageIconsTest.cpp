// The language icons compiled into the library and their loading into an image list.
#include "ControlTestSupport.h"

#include "VocaryUI/ImageList.h"
#include "VocaryUI/StartUp.h"

#include <QDir>
#include <QImage>

namespace uitest {
namespace {

TEST(LanguageIconsTest, SeventyFiveSixteenPixelIconsNamedByTwoCapitals)
{
    VocaryUI::ImageList warmUp;
    VocaryUI::LoadLanguageIcons(warmUp);
    const QStringList names = QDir(QStringLiteral(":/VocaryUI/languages")).entryList();
    EXPECT_EQ(names.size(), 75);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(name.size(), 2);
        EXPECT_EQ(name, name.toUpper());
        QImage picture(QStringLiteral(":/VocaryUI/languages/") + name, "BMP");
        EXPECT_EQ(picture.size(), QSize(16, 16));
        EXPECT_LE(picture.colorCount(), 16);
    }
}

TEST(LanguageIconsTest, EveryCatalogueAliasGetsItsIconOnceUnderTheAliasItself)
{
    VocaryUI::ImageList images;
    VocaryUI::LoadLanguageIcons(images);
    std::set<std::u16string> aliases;
    for (const auto& l : KelbVocary::SystemLanguages()->snapshot()) {
        aliases.insert(l->get_Alias());
        EXPECT_TRUE(images.Contains(l->get_Alias())) << utf8(l->get_Alias());
    }
    // Shared aliases share one icon; the lower-case alias is the key.
    EXPECT_EQ(images.Count(), int(aliases.size()));
    EXPECT_TRUE(images.Contains(u"az"));
    EXPECT_FALSE(images.Contains(u"AZ"));

    // A second load adds nothing and raises nothing.
    VocaryUI::LoadLanguageIcons(images);
    EXPECT_EQ(images.Count(), int(aliases.size()));
}

} // namespace
} // namespace uitest
