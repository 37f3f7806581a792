// Every test of the project service runs with English (United States) as the system's default language, so
// that a new language set starts with English whatever the machine's locale.
#include "platform/locale/LangID.h"

#include <gtest/gtest.h>

namespace {

class EnglishSystem : public ::testing::Environment {
public:
    void SetUp() override { locale::setSystemDefaultLangID(locale::kEnglishUnitedStates); }
};

[[maybe_unused]] const ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new EnglishSystem);

} // namespace
