// Texts cross the interfaces as UTF-16 and live inside the component in the system ANSI code page. Plain
// ASCII, which most keys and many texts are, converts byte for byte where the code page agrees with ASCII
// (the Windows ANSI code pages and UTF-8 all do), and well-formed text converts directly where the code page
// is UTF-8; everything else goes through the code-page converter.
#pragma once

#include <string>
#include <string_view>

namespace VocaryX {

std::string narrow(std::u16string_view text);
std::u16string widen(std::string_view text);

// The narrow form of a text, kept on the stack when it is short ASCII: a lookup key costs no allocation.
class NarrowText {
public:
    explicit NarrowText(std::u16string_view text);
    NarrowText(const NarrowText&) = delete;
    NarrowText& operator=(const NarrowText&) = delete;

    std::string_view view() const noexcept { return view_; }
    operator std::string_view() const noexcept { return view_; }

private:
    char inline_[128];
    std::string long_;
    std::string_view view_;
};

} // namespace VocaryX
