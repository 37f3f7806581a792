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
#include "VocaryStd/PackageFrm.h"
#include "VocaryStd/ProjectFrm.h"
#include "VocaryStd/PublishsFrm.h"
#include "VocaryStd/RestoreFrm.h"
#include "VocaryStd/Studio.h"
#include "VocaryStd/TipFrm.h"
#include "VocaryStd/VolumeFrm.h"
#include "VocaryStd/VolumeStringFrm.h"
#include "VocarySrv/Package.h"
#include "VocarySrv/Project.h"
#include "VocarySrv/Volume.h"
#include "VocaryUI/DictFileEdit.h"
#include "common/VocaryXWrapper/VocaryXWrapper.h"

#include <QLabel>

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
        VocaryStd::ProjectFrm project(main.get());
        VocaryStd::PackageFrm package(main.get());
        VocaryStd::PublishsFrm publishs(main.get());
        // A desktop without a help viewer is told where the help is.
        script.helpViewer = false;
        VocaryStd::ShowHelp();
    }
    VocaryXWrapper::setFindObserver(nullptr);

    // Looked up, and meant to be missing: the tip label holds the tip, the tips end where a key is missing,
    // and the one column of the publish dialog's package list has neither key nor header text.
    const std::set<std::string> absent{"lblTipText.Caption", "TipOfTheDay9", ".Caption"};
    const std::set<std::string> english = keysOf(shipped(1033));
    for (const std::string& key : asked) {
        if (!absent.count(key)) {
            EXPECT_TRUE(english.count(key)) << "missing from VC1033.lng: " << key;
        }
    }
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

// A label's key is its name alone, and the control library's editors name their labels as the backup dialog
// does: each shared key needs a text that reads right in every window that asks for it.
TEST_F(DictionaryKeysTest, LabelsSharingAKeyReadTheSameInEveryWindow)
{
    struct Expected {
        int langID;
        const char* name;
        const char* path;
        const char* description;
    };
    auto main = openStudio();
    ASSERT_TRUE(main);
    for (const Expected& e : {Expected{1033, "Name", "Path", "Description"},
                              Expected{1031, "Name", "Pfad", "Beschreibung"}}) {
        SCOPED_TRACE(e.langID);
        main->languages().put_UserLanguage(e.langID);
        settle();
        VocaryStd::NewVolFrm newVolume(main.get());
        newVolume.putref_Volume(com::make<VocarySrv::Volume>());
        newVolume.showModal();
        VocaryStd::NewProjFrm newProject(main.get());
        newProject.putref_Project(com::make<VocarySrv::Project>());
        newProject.showModal();
        VocaryStd::BackupInfoFrm backupInfo(main.get());
        VocaryUI::DictFileEdit package;
        com::ByteStream none;
        static_cast<com::Control&>(package).Load(none);
        package.putref_Package(com::make<VocarySrv::Package>());

        const std::vector<const QWidget*> windows{&newVolume, &newProject, &backupInfo, &package};
        for (const auto& [label, text] : {std::pair{"lblName", e.name}, std::pair{"lblPath", e.path},
                                          std::pair{"lblDescription", e.description}}) {
            int seen = 0;
            for (const QWidget* window : windows) {
                const auto* shown = window->findChild<QLabel*>(QString::fromLatin1(label));
                if (!shown)
                    continue;
                ++seen;
                EXPECT_EQ(shown->text().toStdString(), text) << label << " in " << window->metaObject()->className();
            }
            EXPECT_GE(seen, 2) << label;
        }
    }
}

} // namespace
