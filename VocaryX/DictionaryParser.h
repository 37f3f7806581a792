// Reads the lines of one dictionary file, for one language, into section tables.
//
// A section header is a line of at least two characters that starts with "{" and ends with "}"; the whole
// line, folded, names the section. Lines before the first header are the banner and are ignored. In a
// section body a line with "=" is an entry (the key is the text before the first "="); an entry whose text
// after that "=" holds "<!--" is a block, whose value is the following lines joined with CR LF up to the
// first line that holds "-->" (that line belongs to no value). A header ends a block. Every other line is
// skipped. Nothing is trimmed or unescaped.
//
// A whole file is read from its image: reading it finds the section headers only, and gives each table the
// part of the image that holds its lines; the table reads them when it is first used. The tables view the
// keys and texts of the entry lines in place: a section's entries are gathered (eight bytes each) and
// stored all at once into a table with room for them. Lines handed over one at a time are copied into the
// tables as they come.
#pragma once

#include "VocaryX/DictionaryImage.h"
#include "VocaryX/SectionTable.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace VocaryX {

class DictionaryParser {
public:
    // Gives the table that receives the entries of the section with this (folded) name.
    using SectionOpener = std::function<SectionTable&(const std::string& name)>;

    explicit DictionaryParser(SectionOpener openSection) : openSection_(std::move(openSection)) {}

    // A whole image, then finish. Its text is cut into lines as text mode reads them: at LF, the CR of a
    // CR LF pair dropped.
    void image(const std::shared_ptr<const DictionaryImage>& image);
    // Stores the lines of the image from begin up to end, which hold no section header, into a section's
    // entries as image would.
    static void storeLines(const std::shared_ptr<const DictionaryImage>& image, size_t begin, size_t end,
                           FoldedTextMap& entries);
    // A whole text, read from an image of its own.
    void text(std::string_view text) { image(DictionaryImage::copyOf(text)); }
    // One line of the file, without its line end.
    void line(std::string_view text);
    // The end of the file: a block still open takes what it has.
    void finish();

    static bool isSectionHeader(std::string_view text) noexcept
    {
        return text.size() >= 2 && text.front() == '{' && text.back() == '}';
    }

private:
    // The lines of the image from p on, n bytes, one after the other.
    void scanLines(const char* p, size_t n);
    // A line whose first "=" is known (npos: none); maybeBlock is false when no "<" follows that "=".
    void scannedLine(std::string_view text, size_t equals, bool maybeBlock);
    void entry(std::string_view text, size_t equals, bool maybeBlock);
    void addEntry(std::string_view key, std::string_view value);
    void blockLine(std::string_view text);
    void endBlock();
    // Where a key of the image starts, or false when the image's lines cannot say (a key beyond 4 GB or of
    // 2 GB and more): such an entry is copied.
    bool lineOf(std::string_view key, ImageLine& line) const noexcept;
    // Stores the gathered entries in the section's table, in the order they were read.
    void storeSection();
    void setKey(std::string_view key, std::string_view value);

    SectionOpener openSection_;
    std::shared_ptr<const DictionaryImage> image_;  // none while lines come one at a time
    std::string sectionName_;
    SectionTable* section_ = nullptr;
    FoldedTextMap* entries_ = nullptr;  // or the entries of a section whose lines are stored
    bool inBlock_ = false;
    bool blockEmpty_ = true;
    bool blockInImage_ = false;
    ImageLine blockLine_;  // where the block's key is in the image, when it is
    std::string blockKey_;  // or a copy of it
    std::string blockValue_;
    std::vector<ImageLine> pending_;
    // Stored once this many lines wait (none: at the section's end).
    size_t pendingChunk_ = SIZE_MAX;
    static constexpr size_t kPendingChunk = 256;
    std::vector<std::string> blockValues_;  // the texts of the blocks among pending_, in order
};

} // namespace VocaryX
