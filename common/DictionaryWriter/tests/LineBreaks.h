// What the tests of dictionary files expect of a text with line breaks: a file gives its lines back joined
// with CR LF, whatever break stood between them (CR LF, a lone LF or a lone CR).
#pragma once

#include <string>

namespace dicttest {

inline std::u16string withCrLf(const std::u16string& text)
{
    std::u16string lines;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue;
        if (text[i] == u'\r' || text[i] == u'\n')
            lines += u"\r\n";
        else
            lines.push_back(text[i]);
    }
    return lines;
}

} // namespace dicttest
