#pragma once

#include <cstdint>
#include <string_view>

// Code pages: the default ANSI code page of a language and the system ANSI code page.
namespace locale {

inline constexpr uint32_t kUtf8CodePage = 65001;

// The Windows ANSI code page that a language uses by default (1252, 1251, 932, ...); 0 for a language
// written only in Unicode (Hindi, Georgian, Armenian, ...) and for an id that is not known.
uint32_t defaultAnsiCodePage(uint16_t id);

// The code page of narrow text on this machine: that of the POSIX locale's character set, so 65001 on
// usual systems. A setting made with setSystemAnsiCodePage wins.
uint32_t systemAnsiCodePage();

// Makes codePage the system ANSI code page; 0 goes back to the environment's. A code page that no
// converter exists for is refused (false) and changes nothing.
bool setSystemAnsiCodePage(uint32_t codePage);

// True when text can be converted through codePage.
bool isSupportedCodePage(uint32_t codePage);

// The code page of a character set name as nl_langinfo(CODESET) gives it ("UTF-8", "ISO-8859-1", ...);
// 65001 for a name it does not know and for the C locale's ASCII.
uint32_t codePageOfCodeset(std::string_view codeset);

} // namespace locale
