// What a dictionary is left with when memory runs out while it reads a file. This program replaces the
// global allocation functions (FailingAllocation), so it holds only the tests that need that.
#include "VocaryX/Dictionary.h"

#include "FailingAllocation.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <new>

namespace VocaryX::test {
namespace {

class AllocationFailure : public ComponentTest {};

// A read of a file that runs out of memory at any point fails, and leaves the dictionary able to read the
// file whole the next time: every text the file holds comes back, also those changed since the last read
// and those the failed read had put in place already.
TEST_F(AllocationFailure, AFailedReadLeavesTheNextReadWhole)
{
    folder.write("Demo7.txt",
                 dictionaryFile({{"{FORM1}", {"WHO=seven", "OPEN=Offen"}}, {"{FORM2}", {"SAVE=Speichern"}}}));
    com::Ref<Dictionary> dictionary = com::make<Dictionary>();
    dictionary->put_DictionaryFile(u16(folder.path() + "/Demo[LangID].txt"));
    ASSERT_TRUE(dictionary->LoadLanguageFile(7));

    const auto changeTexts = [&] {
        dictionary->put_Text(u"WHO", u"{FORM1}", 7, u"changed");
        dictionary->put_Text(u"SAVE", u"{FORM2}", 7, u"changed");
    };
    const auto expectTheFile = [&](size_t at) {
        EXPECT_EQ(dictionary->get_Text(u"WHO", u"{FORM1}", 7), u"seven") << "failed at allocation " << at;
        EXPECT_EQ(dictionary->get_Text(u"OPEN", u"{FORM1}", 7), u"Offen") << "failed at allocation " << at;
        EXPECT_EQ(dictionary->get_Text(u"SAVE", u"{FORM2}", 7), u"Speichern") << "failed at allocation " << at;
    };

    bool completed = false;
    for (size_t at = 0; !completed && at < 10000; ++at) {
        changeTexts();
        {
            FailingAllocationScope failure(at);
            try {
                completed = dictionary->LoadLanguageFile(7);
                ASSERT_TRUE(completed) << "at allocation " << at;
                ASSERT_FALSE(FailingAllocation::failed()) << "at allocation " << at;
            } catch (const std::bad_alloc&) {
                ASSERT_TRUE(FailingAllocation::failed());
            }
        }
        if (!completed) {
            ASSERT_TRUE(dictionary->LoadLanguageFile(7)) << "after a failure at allocation " << at;
        }
        expectTheFile(at);
    }
    EXPECT_TRUE(completed);
}

} // namespace
} // namespace VocaryX::test
