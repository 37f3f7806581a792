// What a publish that runs out of memory part way leaves behind. The calling thread's allocations fail at
// every point of a publish in turn, while the helper threads that make and write sections beside it
// allocate as always: each file is then either the old one or the whole new one, the files replaced come
// first in the package's order, and nothing the publish opened, started or wrote beside the files is left.
#include "ProjectFixture.h"

#include "VocaryX/tests/FailingAllocation.h"
#include "platform/locale/CodePage.h"

namespace {

using namespace projtest;
using VocaryX::test::FailingAllocation;
using VocaryX::test::FailingAllocationScope;

class PublishAllocation : public ServiceTest {
protected:
    std::string out(const std::string& name = {}) const { return (workspace.folder() / "out" / name).string(); }
};

TEST_F(PublishAllocation, RunningOutOfMemoryAnywhereLeavesEachFileOldOrWholeAndNothingElse)
{
    run([&] {
        ASSERT_TRUE(locale::setSystemAnsiCodePage(locale::kUtf8CodePage));
        // More volumes than the threads make at once, so that the caller makes and writes some of them.
        std::vector<com::Ref<VocarySrv::Volume>> volumes;
        for (int v = 0; v < 12; ++v) {
            std::vector<StringCase> strings;
            for (int s = 0; s < 70; ++s) {
                const std::u16string key = u16("V" + std::to_string(v) + " S" + std::to_string(s));
                StringCase stringCase{key, {{kGerman, key + u" Gr\u00F6\u00DFe"}}};
                if (s % 3)
                    stringCase.texts.push_back({kFrench, key + u"\r\nfen\u00EAtre"});
                strings.push_back(stringCase);
            }
            volumes.push_back(makeVolume(u16("Volume " + std::to_string(v)), {kGerman, kFrench, kEnglish}, strings));
        }
        com::Ref<VocarySrv::Project> project = makeProject(u"Short", volumes);
        stdfs::create_directory(workspace.folder() / "out");
        stdfs::create_directory(workspace.folder() / "whole");
        const std::vector<int32_t> languages = {kFrench, kGerman, kEnglish};
        ASSERT_TRUE(makePackage(project, u"Whole", u16((workspace.folder() / "whole" / "[LangID].txt").string()),
                                languages)
                        ->Publish());
        com::Ref<VocarySrv::Package> pak = makePackage(project, u"Pack", u16(out("[LangID].txt")), languages);
        std::vector<std::string> names;
        std::vector<std::string> whole;
        for (int32_t langID : languages) {
            names.push_back(std::to_string(langID) + ".txt");
            whole.push_back(readBytes(workspace.folder() / "whole" / names.back()));
        }

        size_t failures = 0;
        for (size_t succeeding = 0;; ++succeeding) {
            for (const std::string& name : names)
                std::ofstream(out(name), std::ios::binary) << "the old " << name;
            bool failed = false;
            const bool published = publishLeavingNothingBehind([&] {
                FailingAllocationScope scope(succeeding);
                const bool done = pak->Publish();
                failed = FailingAllocation::failed();
                return done;
            });
            EXPECT_EQ(workspace.files("out"), std::set<std::string>(names.begin(), names.end()))
                << "failing after " << succeeding;
            bool replacing = true;  // the files replaced come first
            for (size_t f = 0; f < names.size(); ++f) {
                const std::string bytes = readBytes(out(names[f]));
                if (bytes == whole[f]) {
                    EXPECT_TRUE(replacing) << names[f] << " replaced after one that was not, failing after "
                                           << succeeding;
                } else {
                    EXPECT_EQ(bytes, "the old " + names[f]) << "failing after " << succeeding;
                    EXPECT_FALSE(published) << "failing after " << succeeding;
                    replacing = false;
                }
            }
            if (!failed) {
                EXPECT_TRUE(published);
                break;
            }
            ++failures;
        }
        // The publish allocates on the calling thread in making and writing sections, not only around them.
        EXPECT_GT(failures, 100u);
    });
}

} // namespace
