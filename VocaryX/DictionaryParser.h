// Reads the lines of one dictionary file, for one language, into section tables.
//
// A section header is a line of at least two characters that starts with "{" and ends with "}"; the whole
// line, folded, names the section. Lines before the first header are the banner and are ignored. In a
// section body a line with "=" is an entry (the key is the text before the first "="); an entry whose text
// after that "=" holds "<!--" is a block, whose value is the following lines joined with CR LF up to the
// first line that holds "-->" (that line belongs to no value). A header ends a block. Every other line is
// skipped. Nothing is trimmed or unescaped.
//
// Lines arrive one at a time, so a file is read once. The entries of a section are gathered as views into
// the lines and stored when the section ends, all at once into a table that has room for them: the lines'
// bytes must therefore stay valid until the section ends (the next header or finish).
#pragma once

#include "VocaryX/SectionTable.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace VocaryX {

class DictionaryParser {
public:
    // Gives the table that receives the entries of the section with this (folded) name.
    using SectionOpener = std::function<SectionTable&(const std::string& name)>;

    explicit DictionaryParser(SectionOpener openSection) : openSection_(std::move(openSection)) {}

    // A whole text as text mode reads it (cut at LF, the CR of a CR LF pair dropped), then finish.
    void text(std::string_view text);
    // One line of the file, without its line end.
    void line(std::string_view text);
    // The end of the file: a block still open takes what it has.
    void finish();

    static bool isSectionHeader(std::string_view text) noexcept
    {
        return text.size() >= 2 && text.front() == '{' && text.back() == '}';
    }

private:
    // An entry of the current section, kept small as a section may hold many: the key, and the value right
    // after the key's "=" on its line, or the next of blockValues_ for a block.
    struct Pending {
        const char* key;
        uint32_t keySize;
        uint32_t valueSize;  // kBlockValue for a block
    };
    static constexpr uint32_t kBlockValue = UINT32_MAX;

    // A line whose first "=" is known (npos: none); maybeBlock is false when no "<" follows that "=".
    void scannedLine(std::string_view text, size_t equals, bool maybeBlock);
    void entry(std::string_view text, size_t equals, bool maybeBlock);
    void addEntry(std::string_view key, std::string_view value);
    void blockLine(std::string_view text);
    void endBlock();
    // Stores the gathered entries in the section's table, in the order they were read.
    void storeSection();

    SectionOpener openSection_;
    std::string sectionName_;
    SectionTable* section_ = nullptr;
    bool inBlock_ = false;
    bool blockEmpty_ = true;
    std::string_view blockKey_;
    std::string blockValue_;
    std::vector<Pending> pending_;
    std::vector<std::string> blockValues_;
};

} // namespace VocaryX
