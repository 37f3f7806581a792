// One QApplication for the whole test program, and a class registry and run-time component of the tests'
// own: no spy server that this machine registered is reached.
#include "VocaryX/ProcessState.h"
#include "platform/com/Registry.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <stdlib.h>

namespace {

class ControlsEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vocary-ui-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            folder_ = pattern;
        com::Registry::setPath((folder_ / "classes.xml").string());
        VocaryX::ProcessState::instance().setRemoteControl(false);
        VocaryX::ProcessState::instance().setDebugMessage(false);
        app_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override
    {
        app_.reset();
        com::Registry::setPath("");
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

private:
    int argc_ = 1;
    char name_[16] = "VocaryUI_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
    std::filesystem::path folder_;
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new ControlsEnvironment);

} // namespace
