// The bytes the demonstration forms restore their run-time controls from.
#include "host/SavedControls.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The whole stream is compared byte for byte, so any change to how the saved translator is written
// fails here.
TEST(SavedControls, ATranslatorOfTheFormVolume)
{
    const Bytes expected{16, 0, 0, 0, '{', 0, 'F', 0, 'O', 0, 'R', 0, 'M', 0, '1', 0, '}', 0, 0, 0, 2, 0, 0, 0, 0, 0};
    EXPECT_EQ(VocaryDemo::savedTranslator(u"{FORM1}").bytes(), expected);
}

TEST(SavedControls, NullAndEmptyVolumesStayApart)
{
    // A null volume and an empty one give streams of different lengths, so the written form keeps
    // the two apart.
    EXPECT_EQ(VocaryDemo::savedTranslator(std::nullopt).bytes(), (Bytes{0, 0, 0, 0, 2, 0, 0, 0, 0, 0}));
    EXPECT_EQ(VocaryDemo::savedTranslator(u"").bytes(), (Bytes{2, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0}));
}

TEST(SavedControls, ALanguageListWithItsCommandIdentifiers)
{
    const Bytes expected{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0x80, 0, 0};
    EXPECT_EQ(VocaryDemo::savedLanguages(255, 32768).bytes(), expected);
    // Both argument pairs give 22 bytes, so the arguments change values in the stream, not its
    // length.
    EXPECT_EQ(VocaryDemo::savedLanguages(0, 0).bytes().size(), 22u);
}

TEST(SavedControls, ADictionaryWithoutProjectOrTemplate)
{
    // Takes no arguments, so every call writes the same fixed stream.
    EXPECT_EQ(VocaryDemo::savedDictionary().bytes(), (Bytes{0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

} // namespace
