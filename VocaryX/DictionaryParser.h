// Reads the lines of one dictionary file, for one language, into section tables.
//
// A section header is a line of at least two characters that starts with "{" and ends with "}"; the whole
// line, folded, names the section. Lines before the first header are the banner and are ignored. In a
// section body a line with "=" is an entry (the key is the text before the first "="); an entry whose text
// after that "=" holds "<!--" is a block, whose value is the following lines joined with CR LF up to the
// first line that holds "-->" (that line belongs to no value). A header ends a block. Every other line is
// skipped. Nothing is trimmed or unescaped.
//
// Lines arrive one at a time, so a file is read once and nothing but the texts is kept.
#pragma once

#include "VocaryX/SectionTable.h"

#include <functional>
#include <string>
#include <string_view>

namespace VocaryX {

class DictionaryParser {
public:
    // Gives the table that receives the entries of the section with this (folded) name.
    using SectionOpener = std::function<SectionTable&(const std::string& name)>;

    explicit DictionaryParser(SectionOpener openSection) : openSection_(std::move(openSection)) {}

    // One line of the file, without its line end.
    void line(std::string_view text);
    // The end of the file: a block still open takes what it has.
    void finish();

    static bool isSectionHeader(std::string_view text) noexcept
    {
        return text.size() >= 2 && text.front() == '{' && text.back() == '}';
    }

private:
    void entry(std::string_view text);
    void blockLine(std::string_view text);
    void endBlock();

    SectionOpener openSection_;
    std::string sectionName_;
    SectionTable* section_ = nullptr;
    bool inBlock_ = false;
    bool blockEmpty_ = true;
    std::string blockKey_;
    std::string blockValue_;
};

} // namespace VocaryX
