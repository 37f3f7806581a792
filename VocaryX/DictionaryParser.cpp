#include "VocaryX/DictionaryParser.h"

#include "VocaryX/Fold.h"

#include <cstring>

#include <emmintrin.h>

namespace VocaryX {

namespace {

constexpr std::string_view kBlockOpen = "<!--";
constexpr std::string_view kBlockClose = "-->";

// What one pass over a line finds: where it ends, its first "=" and whether a "<" follows that "=".
struct LineScan {
    size_t length = 0;  // up to the LF or the end of the text
    size_t equals = std::string_view::npos;
    bool lessThanAfterEquals = false;
    bool endsWithLF = false;
};

// The three searches an entry line needs, made sixteen bytes at a time in one pass instead of three.
LineScan scanLine(const char* p, size_t n) noexcept
{
    LineScan scan;
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i equals = _mm_set1_epi8('=');
    const __m128i lessThan = _mm_set1_epi8('<');
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const unsigned lfBits = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)));
        unsigned lessBits = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lessThan)));
        const unsigned inLine = lfBits ? (lfBits & (0u - lfBits)) - 1 : 0xFFFFu;
        if (scan.equals == std::string_view::npos) {
            const unsigned equalsBits = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, equals))) & inLine;
            if (equalsBits) {
                const unsigned at = unsigned(__builtin_ctz(equalsBits));
                scan.equals = i + at;
                lessBits &= ~((2u << at) - 1);
            } else {
                lessBits = 0;
            }
        }
        if (lessBits & inLine)
            scan.lessThanAfterEquals = true;
        if (lfBits) {
            scan.length = i + unsigned(__builtin_ctz(lfBits));
            scan.endsWithLF = true;
            return scan;
        }
    }
    for (; i < n; ++i) {
        const char c = p[i];
        if (c == '\n') {
            scan.length = i;
            scan.endsWithLF = true;
            return scan;
        }
        if (c == '=' && scan.equals == std::string_view::npos)
            scan.equals = i;
        else if (c == '<' && scan.equals != std::string_view::npos)
            scan.lessThanAfterEquals = true;
    }
    scan.length = n;
    return scan;
}

// The first section header from a line start on: where its line starts, its text and where the next line
// starts. Only a line that starts with "{" can be one, so those are all that is looked at.
struct HeaderLine {
    size_t start = 0;
    std::string_view text;
    size_t next = 0;
};

[[gnu::hot]] bool findHeader(const char* data, size_t size, size_t from, HeaderLine& header) noexcept
{
    size_t at = from;
    while (at < size) {
        const void* brace = std::memchr(data + at, '{', size - at);
        if (!brace)
            return false;
        const size_t start = size_t(static_cast<const char*>(brace) - data);
        if (start != from && data[start - 1] != '\n') {
            at = start + 1;
            continue;
        }
        const void* lf = std::memchr(data + start, '\n', size - start);
        const size_t lineEnd = lf ? size_t(static_cast<const char*>(lf) - data) : size;
        size_t textEnd = lineEnd;
        // The CR of a CR LF pair goes with the LF; a CR at the very end stays.
        if (lf && textEnd > start && data[textEnd - 1] == '\r')
            --textEnd;
        const std::string_view text(data + start, textEnd - start);
        at = lf ? lineEnd + 1 : size;
        if (DictionaryParser::isSectionHeader(text)) {
            header = {start, text, at};
            return true;
        }
        from = at;
    }
    return false;
}

} // namespace

[[gnu::hot]] void DictionaryParser::image(const std::shared_ptr<const DictionaryImage>& image)
{
    image_ = image;
    const char* data = image->data();
    const size_t size = image->size();
    HeaderLine header;
    bool found = findHeader(data, size, 0, header);
    // Lines before the first header belong to a section opened by lines handed over before, if any.
    if (section_)
        scanLines(data, found ? header.start : size);
    while (found) {
        endBlock();
        storeSection();
        sectionName_ = folded(header.text);
        section_ = &openSection_(sectionName_);
        HeaderLine following;
        found = findHeader(data, size, header.next, following);
        section_->DeferLines(image, header.next, found ? following.start : size);
        header = following;
    }
    finish();
    image_.reset();
}

void DictionaryParser::storeLines(const std::shared_ptr<const DictionaryImage>& image, size_t begin, size_t end,
                                  FoldedTextMap& entries)
{
    DictionaryParser parser({});
    parser.image_ = image;
    parser.entries_ = &entries;
    const char* const lines = image->data() + begin;
    if (entries.size() == 0) {
        // A table's first lines, as a first lookup stores them: they are handed over a few at a time rather
        // than gathered in a list as long as the section (memory the process has not used before costs a
        // page fault a page, which is more than storing a page's worth of lines), into a map that gets room
        // for all of them once the first part shows how long the lines are.
        parser.pendingChunk_ = kPendingChunk;
        parser.pending_.reserve(kPendingChunk);
    } else {
        // A line holds at least its LF; most hold far more.
        parser.pending_.reserve((end - begin) / 32);
    }
    parser.scanLines(lines, end - begin);
    parser.finish();
}

void DictionaryParser::scanLines(const char* p, size_t rest)
{
    const size_t total = rest;
    while (rest > 0) {
        if (pending_.size() >= pendingChunk_) {
            if (entries_->size() == 0) {
                // Room for as many lines as the rest of the text holds at the rate of these, and an eighth more.
                const size_t expected = pending_.size() * total / (total - rest);
                entries_->reserve(expected + expected / 8, 0);
            }
            storeSection();
        }
        const LineScan scan = scanLine(p, rest);
        std::string_view line(p, scan.length);
        const size_t used = scan.length + (scan.endsWithLF ? 1 : 0);
        // The CR of a CR LF pair goes with the LF; a CR at the very end stays.
        if (scan.endsWithLF && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        scannedLine(line, scan.equals, scan.lessThanAfterEquals);
        p += used;
        rest -= used;
    }
}

void DictionaryParser::line(std::string_view text) { scannedLine(text, text.find('='), true); }

void DictionaryParser::scannedLine(std::string_view text, size_t equals, bool maybeBlock)
{
    if (isSectionHeader(text)) {
        endBlock();
        storeSection();
        sectionName_ = folded(text);
        section_ = &openSection_(sectionName_);
        return;
    }
    if (!section_ && !entries_)
        return;
    if (inBlock_)
        blockLine(text);
    else
        entry(text, equals, maybeBlock);
}

[[gnu::hot]] void DictionaryParser::finish()
{
    endBlock();
    storeSection();
}

void DictionaryParser::entry(std::string_view text, size_t equals, bool maybeBlock)
{
    if (equals == std::string_view::npos)
        return;
    const std::string_view key = text.substr(0, equals);
    const std::string_view value = text.substr(equals + 1);
    if (!maybeBlock || value.find(kBlockOpen) == std::string_view::npos) {
        addEntry(key, value);
        return;
    }
    // What follows "=" on the opening line belongs to no value.
    inBlock_ = true;
    blockEmpty_ = true;
    blockValue_.clear();
    blockInImage_ = lineOf(key, blockLine_);
    if (!blockInImage_)
        blockKey_.assign(key);
}

void DictionaryParser::blockLine(std::string_view text)
{
    if (text.find(kBlockClose) != std::string_view::npos) {
        endBlock();
        return;
    }
    if (!blockEmpty_)
        blockValue_ += "\r\n";
    blockValue_ += text;
    blockEmpty_ = false;
}

bool DictionaryParser::lineOf(std::string_view key, ImageLine& line) const noexcept
{
    if (!image_)
        return false;
    const size_t at = size_t(key.data() - image_->data());
    if (at > UINT32_MAX || key.size() >= ImageLine::kOwnText)
        return false;
    line = {uint32_t(at), uint32_t(key.size())};
    return true;
}

void DictionaryParser::endBlock()
{
    if (!inBlock_)
        return;
    inBlock_ = false;
    if (blockInImage_) {
        pending_.push_back({blockLine_.keyAt, blockLine_.keySize | ImageLine::kOwnText});
        blockValues_.push_back(std::move(blockValue_));
        return;
    }
    storeSection();
    setKey(blockKey_, blockValue_);
}

void DictionaryParser::addEntry(std::string_view key, std::string_view value)
{
    ImageLine line;
    if (lineOf(key, line)) {
        pending_.push_back(line);
        return;
    }
    storeSection();
    setKey(key, value);
}

[[gnu::hot]] void DictionaryParser::storeSection()
{
    if (pending_.empty())
        return;
    if (entries_)
        entries_->setLines(image_, pending_, blockValues_);
    else
        section_->SetLines(image_, pending_, blockValues_);
    pending_.clear();
    blockValues_.clear();
}

void DictionaryParser::setKey(std::string_view key, std::string_view value)
{
    if (entries_)
        entries_->set(key, value);
    else
        section_->SetKey(key, value);
}

} // namespace VocaryX
