// Every key the studio looks up stands in its English dictionary, and its other dictionaries translate the
// same keys.
#include "StudioTestSupport.h"

#include "VocaryStd/AboutFrm.h"
#include "VocaryStd/BackupFrm.h"
#include "VocaryStd/BackupInfoFrm.h"
#include "VocaryStd/CopyIDFrm.h"
#include "VocaryStd/MainFrm.h"
#include "VocaryStd/NewProjFrm.h"
#include "VocaryStd/NewVolFrm.h"
#include "VocaryStd/OptionFrm.h"
#include "VocaryStd/RestoreFrm.h"
#include "VocaryStd/TipFrm.h"
#include "VocaryStd/VolumeFrm.h"
#include "VocaryStd/VolumeStringFrm.h"
#include "common/VocaryXWrapper/VocaryXWrapper.h"

#include <fstream>
#include <set>

namespace {

using studiotest::StudioTest;

std::set<std::string> keysOf(const std::string& path)
{
    std::set<std::string> keys;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line == "{71D91F9A-ED36-4691-8FE2-A6DE97005F33}")
            inSection = true;
        else if (inSection && line.find('=') != std::string::npos)
            keys.insert(line.substr(0, line.find('=')));
    }
    return keys;
}

class DictionaryKeysTest : public StudioTest {
protected:
    std::string shipped(int langID) const
    {
        return std::string(VOCARY_SOURCE_DIR) + "/VocaryStd/Languages/VC" + std::to_string(langID) + ".lng";
    }
};

TEST_F(DictionaryKeysTest, EveryKeyTheStudioLooksUpIsInTheEnglishDictionary)
{
    std::set<std::string> asked{"MainFrm.Caption"};  // through the translator's Text
    VocaryXWrapper::setFindObserver([&](const std::u16string& key) { asked.insert(com::toUtf8(key)); });
    {
        auto main = openStudio();
        ASSERT_TRUE(main);
        VocaryStd::TipFrm tip(main.get(), true);
        VocaryStd::AboutFrm about(main.get());
        VocaryStd::CopyIDFrm copyID(main.get());
        VocaryStd::OptionFrm option(main.get());
        VocaryStd::BackupFrm backup(main.get());
        VocaryStd::BackupInfoFrm backupInfo(main.get());
        VocaryStd::RestoreFrm restore(main.get());
        VocaryStd::NewVolFrm newVolume(main.get());
        VocaryStd::VolumeFrm volume(main.get());
        VocaryStd::NewProjFrm newProject(main.get());
        VocaryStd::VolumeStringFrm strings;
        strings.show();
    }
    VocaryXWrapper::setFindObserver(nullptr);

    // Looked up, and meant to be missing: the tip label holds the tip, and the tips end where a key is
    // missing.
    const std::set<std::string> absent{"lblTipText.Caption", "TipOfTheDay9"};
    const std::set<std::string> english = keysOf(shipped(1033));
    for (const std::string& key : asked)
        if (!absent.count(key))
            EXPECT_TRUE(english.count(key)) << "missing from VC1033.lng: " << key;
    for (const std::string& key : absent)
        EXPECT_FALSE(english.count(key)) << key;
}

TEST_F(DictionaryKeysTest, EveryLanguageTranslatesTheSameKeys)
{
    const std::set<std::string> english = keysOf(shipped(1033));
    ASSERT_GT(english.size(), 50u);
    for (int langID : {1031, 2052})
        EXPECT_EQ(keysOf(shipped(langID)), english) << langID;
}

} // namespace
