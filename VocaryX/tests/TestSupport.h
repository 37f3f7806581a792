// What the run-time component's tests share: a fresh process state and locale per test, and a temporary
// folder for dictionary files.
#pragma once

#include "VocaryX/ProcessState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace VocaryX::test {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }
    // Writes bytes as they are (no line-end translation).
    void write(std::string_view name, std::string_view bytes) const;

private:
    std::string path_;
};

// Each test starts from a freshly loaded component: UserLanguage 0xFFFF, both switches on, an empty store;
// the user, system and thread languages are English (United States) and the code page is UTF-8.
class ComponentTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    ProcessState& state() { return ProcessState::instance(); }
    TempFolder folder;
};

// A dictionary file as the publishing side writes it: CR LF line ends, sections of key=value lines.
std::string dictionaryFile(const std::vector<std::pair<std::string, std::vector<std::string>>>& sections);

std::u16string u16(std::string_view utf8);

// Width, height and bits per pixel of a BMP file's bytes; zeros when they are no BMP file.
struct BitmapShape {
    int width = 0, height = 0, bitsPerPixel = 0;
    bool operator==(const BitmapShape&) const = default;
};
BitmapShape bitmapShape(std::string_view bytes);

} // namespace VocaryX::test
