#include "common/DictionaryWriter/DictionaryWriter.h"

#include "platform/locale/AnsiText.h"
#include "platform/locale/CodePage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <emmintrin.h>

namespace dictfile {

namespace {

constexpr std::u16string_view kRule = u"////////////////////////////////////////////////////////////";
static_assert(kRule.size() == 60);
constexpr std::u16string_view kLineEnd = u"\r\n";

// Text is handed on once this much has gathered: enough to make writing cheap per byte, little enough that
// the buffers are reused rather than mapped afresh.
constexpr size_t kChunkUnits = 16 * 1024;
constexpr size_t kChunkBytes = 32 * 1024;

std::u16string decimal(int32_t n)
{
    char digits[16];
    const int length = std::snprintf(digits, sizeof digits, "%d", int(n));
    return std::u16string(digits, digits + length);
}

bool isAscii(char16_t c)
{
    return c < 0x80;
}

bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The units that may keep a key or a value from its one-line entry: control characters (line breaks and
// the end-of-file character among them), "<" (which may open a block) and "=" (which ends a key). Texts
// without any, most of them, need no closer look.
bool isMark(char16_t c)
{
    return c <= 0x1F || c == u'<' || c == u'=';
}

// UTF-16 to UTF-8 as the locale library converts it: an unpaired surrogate becomes "?". Writes at most
// three bytes per unit at p and gives the end. With FindMarks, *marked tells whether the text holds a mark
// (isMark) anywhere, found on the way at little cost.
template <bool FindMarks>
char* encodeUtf8(std::u16string_view text, char* p, bool* marked = nullptr)
{
    const char16_t* s = text.data();
    const char16_t* const end = s + text.size();
    const __m128i nonAscii = _mm_set1_epi16(int16_t(0xFF80));
    const __m128i lastControl = _mm_set1_epi16(0x1F);
    const __m128i lessThan = _mm_set1_epi16(int16_t(u'<'));
    const __m128i equals = _mm_set1_epi16(int16_t(u'='));
    __m128i marks = _mm_setzero_si128();  // the marks of the blocks looked at, as ones
    bool markAlone = false;               // a mark among the units taken one or two at a time
    const auto lookForMarks = [&](__m128i units) {
        if constexpr (FindMarks) {
            const __m128i control = _mm_cmpeq_epi16(_mm_subs_epu16(units, lastControl), _mm_setzero_si128());
            const __m128i signs = _mm_or_si128(_mm_cmpeq_epi16(units, lessThan), _mm_cmpeq_epi16(units, equals));
            marks = _mm_or_si128(marks, _mm_or_si128(control, signs));
        }
    };
    while (s < end) {
        // Most of a dictionary is ASCII: eight units at a time while they are. A block that is not all ASCII
        // still gives its ASCII start at once: all eight bytes are stored, and those after the start are
        // written over (eight units more to come leave room for eight bytes).
        while (end - s >= 8) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
            lookForMarks(units);
            const __m128i high = _mm_and_si128(units, nonAscii);
            const unsigned ascii = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(units, units));
            if (ascii != 0xFFFF) {
                const unsigned start = unsigned(__builtin_ctz(~ascii)) / 2;
                p += start;
                s += start;
                break;
            }
            p += 8;
            s += 8;
        }
        if (end - s < 8 && s < end) {
            // The last few units of a text of eight or more: its last eight units as one block when they are
            // all ASCII. Those before s were then written as one byte each just before p, so the block's
            // bytes go over them unchanged and add the rest.
            if (end - text.data() >= 8) {
                const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(end - 8));
                const __m128i high = _mm_and_si128(units, nonAscii);
                if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) == 0xFFFF) {
                    lookForMarks(units);
                    const ptrdiff_t rest = end - s;
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(p - (8 - rest)), _mm_packus_epi16(units, units));
                    p += rest;
                    s = end;
                    break;
                }
            }
            // Otherwise four and then two at a time while they are ASCII.
            if (end - s >= 4) {
                const __m128i units = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s));
                if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(units, nonAscii), _mm_setzero_si128())) == 0xFFFF) {
                    lookForMarks(units);
                    const int bytes = _mm_cvtsi128_si32(_mm_packus_epi16(units, units));
                    std::memcpy(p, &bytes, 4);
                    p += 4;
                    s += 4;
                }
            }
            if (end - s >= 2 && s[0] < 0x80 && s[1] < 0x80) {
                if constexpr (FindMarks)
                    markAlone |= isMark(s[0]) || isMark(s[1]);
                p[0] = char(s[0]);
                p[1] = char(s[1]);
                p += 2;
                s += 2;
            }
        }
        if (s == end)
            break;
        uint32_t c = *s++;
        if (c < 0x80) {
            if constexpr (FindMarks)
                markAlone |= isMark(char16_t(c));
            *p++ = char(c);
        } else if (c < 0x800) {
            *p++ = char(0xC0 | (c >> 6));
            *p++ = char(0x80 | (c & 0x3F));
        } else if (isHighSurrogate(char16_t(c)) && s < end && isLowSurrogate(*s)) {
            c = 0x10000 + ((c - 0xD800) << 10) + (*s++ - 0xDC00);
            *p++ = char(0xF0 | (c >> 18));
            *p++ = char(0x80 | ((c >> 12) & 0x3F));
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
            *p++ = char(0x80 | (c & 0x3F));
        } else if (isHighSurrogate(char16_t(c)) || isLowSurrogate(char16_t(c))) {
            *p++ = '?';
        } else {
            *p++ = char(0xE0 | (c >> 12));
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
            *p++ = char(0x80 | (c & 0x3F));
        }
    }
    if constexpr (FindMarks)
        *marked = markAlone || _mm_movemask_epi8(marks) != 0;
    return p;
}

// ASCII copied, each run of other characters through the converter, which, in a code page that keeps
// ASCII (and so has no shift states), gives the bytes it would give inside the whole text. Writes at most
// four bytes per unit at p (the most any code page takes for one character) and gives the end.
char* encodeKeepingAscii(std::u16string_view text, uint32_t codePage, char* p)
{
    while (!text.empty()) {
        size_t run = 0;
        while (run < text.size() && isAscii(text[run]))
            *p++ = char(text[run++]);
        text.remove_prefix(run);
        run = 0;
        while (run < text.size() && !isAscii(text[run]))
            ++run;
        if (run) {
            const std::string bytes = locale::toAnsi(text.substr(0, run), codePage);
            p = std::copy(bytes.begin(), bytes.end(), p);
        }
        text.remove_prefix(run);
    }
    return p;
}

// True when the code page writes the 128 ASCII characters as themselves, as every ANSI code page should;
// only then may ASCII text skip the converter.
bool keepsAscii(uint32_t codePage)
{
    std::u16string ascii(128, u'\0');
    std::string bytes(128, '\0');
    for (int c = 0; c < 128; ++c) {
        ascii[size_t(c)] = char16_t(c);
        bytes[size_t(c)] = char(c);
    }
    return locale::toAnsi(ascii, codePage) == bytes;
}

} // namespace

// ---- DictionaryWriter -------------------------------------------------------------------------------------

DictionaryWriter::DictionaryWriter(Sink sink, uint32_t codePage)
    : sink_(std::move(sink)), codePage_(codePage ? codePage : locale::systemAnsiCodePage()),
      utf8_(codePage_ == locale::kUtf8CodePage), direct_(utf8_ || keepsAscii(codePage_))
{
    if (direct_)
        reserve(kChunkBytes + 16 * 1024);
    else
        text_.reserve(kChunkUnits + 1024);
}

void DictionaryWriter::reserve(size_t bytes)
{
    if (bytes <= capacity_)
        return;
    auto grown = std::make_unique_for_overwrite<char[]>(bytes);
    std::copy(bytes_.get(), bytes_.get() + size_, grown.get());
    bytes_ = std::move(grown);
    capacity_ = bytes;
}

void DictionaryWriter::put(std::u16string_view text)
{
    if (!direct_) {
        text_.append(text);
        return;
    }
    const size_t most = 4 * text.size();
    if (size_ + most > capacity_)
        reserve(std::max(2 * capacity_, size_ + most));
    char* const start = bytes_.get() + size_;
    char* const end = utf8_ ? encodeUtf8<false>(text, start) : encodeKeepingAscii(text, codePage_, start);
    size_ += size_t(end - start);
}

void DictionaryWriter::line(std::u16string_view text)
{
    put(text);
    put(kLineEnd);
}

void DictionaryWriter::flush()
{
    // A code page that does not keep ASCII converts whole pieces of text; pieces end at line ends, so no
    // character is split between two of them.
    if (!direct_) {
        if (!text_.empty())
            sink_(locale::toAnsi(text_, codePage_));
        text_.clear();
        return;
    }
    if (size_ == 0)
        return;
    sink_(std::string_view(bytes_.get(), size_));
    size_ = 0;
}

void DictionaryWriter::flushIfFull()
{
    if (text_.size() >= kChunkUnits || size_ >= kChunkBytes)
        flush();
}

void DictionaryWriter::beginFile(std::u16string_view projectName, std::u16string_view projectGUID, int32_t langID)
{
    line(kRule);
    put(u"// Generated From Project: ");
    putCommentName(projectName);
    put(u"// Project GUID: ");
    line(projectGUID);
    line(u"// Language: " + decimal(langID));
    line(kRule);
    line({});
    flushIfFull();
}

void DictionaryWriter::beginVolume(std::u16string_view name, std::u16string_view guid)
{
    line({});
    line(kRule);
    put(u"// Generated From Volume: ");
    putCommentName(name);
    line(kRule);
    line({});
    line(guid);
    line({});
    flushIfFull();
}

namespace {

constexpr char16_t kEndOfFile = 0x1A;  // the reader stops at it

bool isLineBreak(char16_t c)
{
    return c == u'\r' || c == u'\n';
}

bool opensBrace(std::u16string_view key)
{
    return !key.empty() && key.front() == u'{';
}

// Calls line with each line of the text, split at CR LF, a lone LF and a lone CR: the lines that a block of
// them gives back.
template <class Line>
void forEachLine(std::u16string_view text, const Line& line)
{
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!isLineBreak(text[i]))
            continue;
        line(text.substr(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    line(text.substr(start));
}

// A key that an entry line can hold: the reader ends a key at its first "=" and a line at a line break.
void checkKey(std::u16string_view key)
{
    for (char16_t c : key) {
        if (c == u'=')
            throw UnwritableEntry("the native string holds \"=\"");
        if (isLineBreak(c))
            throw UnwritableEntry("the native string holds a line break");
        if (c == kEndOfFile)
            throw UnwritableEntry("the native string holds the character 0x1A, which ends a dictionary file");
    }
}

// Whether the value takes the block form: it has a line break, or as one line it would open a block
// ("<!--" after the "=") or, after a key that starts with "{", end in "}" and read as a section header.
// UnwritableEntry when neither form holds it: a block's line cannot hold "-->" (which ends the block) nor
// stand in braces (a section header ends the block too).
bool needsBlock(std::u16string_view value, bool keyOpensBrace)
{
    bool block = keyOpensBrace && !value.empty() && value.back() == u'}';
    for (char16_t c : value) {
        if (c == kEndOfFile)
            throw UnwritableEntry("the text holds the character 0x1A, which ends a dictionary file");
        block = block || isLineBreak(c);
    }
    if (!block && value.find(u"<!--") == std::u16string_view::npos)
        return false;
    forEachLine(value, [](std::u16string_view line) {
        if (line.find(u"-->") != std::u16string_view::npos)
            throw UnwritableEntry("the text holds a line with \"-->\"");
        if (line.size() >= 2 && line.front() == u'{' && line.back() == u'}')
            throw UnwritableEntry("the text holds a line in braces, which reads as a section header");
    });
    return true;
}

template <size_t N>
char* copyBytes(const char (&bytes)[N], char* p)
{
    std::memcpy(p, bytes, N - 1);
    return p + N - 1;
}

// Copies a key's bytes, most of them a few dozen, without a call.
char* copyKey(std::string_view bytes, char* p)
{
    const char* from = bytes.data();
    const size_t size = bytes.size();
    if (size >= 16) {
        for (size_t at = 0; at + 16 <= size; at += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + at), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + size - 16),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + size - 16)));
    } else if (size >= 8) {
        uint64_t head, tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + size - 8, 8);
        std::memcpy(p, &head, 8);
        std::memcpy(p + size - 8, &tail, 8);
    } else {
        for (size_t i = 0; i < size; ++i)
            p[i] = from[i];
    }
    return p + size;
}

// The rest of an entry after its key, in UTF-8: "=", the value and the line's end, or the value's lines in a
// comment block where needsBlock says so. Room for three bytes per unit of the value and 16 more.
char* utf8EntryRest(std::u16string_view value, bool keyOpensBrace, char* p)
{
    bool marked = false;
    char* const end = encodeUtf8<true>(value, copyBytes("=", p), &marked);
    const bool closesBrace = keyOpensBrace && !value.empty() && value.back() == u'}';
    if ((!marked && !closesBrace) || !needsBlock(value, keyOpensBrace))
        return copyBytes("\r\n", end);
    // A value of several lines, which few are: written again in the block form.
    p = copyBytes("=<!--\r\n", p);
    forEachLine(value, [&p](std::u16string_view line) { p = copyBytes("\r\n", encodeUtf8<false>(line, p)); });
    return copyBytes("-->\r\n", p);
}

// The key's bytes in UTF-8 at p, once it is known that an entry can hold it; gives their end.
char* utf8Key(std::u16string_view key, char* p)
{
    bool marked = false;
    char* const end = encodeUtf8<true>(key, p, &marked);
    if (marked)
        checkKey(key);
    return end;
}

} // namespace

void DictionaryWriter::addEntry(std::u16string_view key, std::u16string_view value)
{
    if (utf8_) {
        // The whole entry in one go: most dictionaries are UTF-8, and an entry is a few short pieces.
        const size_t most = 3 * (key.size() + value.size()) + 16;
        if (size_ + most > capacity_)
            reserve(std::max(2 * capacity_, size_ + most));
        // Nothing is kept of an entry refused on the way: size_ moves only at its end.
        char* p = utf8Key(key, bytes_.get() + size_);
        p = utf8EntryRest(value, opensBrace(key), p);
        size_ = size_t(p - bytes_.get());
        if (size_ >= kChunkBytes)  // a UTF-8 writer gathers no text to convert
            flush();
        return;
    }
    checkKey(key);
    const bool block = needsBlock(value, opensBrace(key));
    put(key);
    putValue(value, block);
}

std::string_view DictionaryWriter::encodeKey(std::u16string_view key, std::string& room) const
{
    if (room.size() < 4 * key.size())
        room.resize(4 * key.size());
    char* const start = room.data();
    if (utf8_)
        return {start, size_t(utf8Key(key, start) - start)};
    checkKey(key);
    return {start, size_t(encodeKeepingAscii(key, codePage_, start) - start)};
}

void DictionaryWriter::addEncodedEntry(std::string_view keyBytes, std::u16string_view value)
{
    const size_t most = keyBytes.size() + (utf8_ ? 3 : 4) * value.size() + 16;
    if (size_ + most > capacity_)
        reserve(std::max(2 * capacity_, size_ + most));
    // The key's bytes start with "{" exactly where the key does: the code page keeps ASCII.
    const bool keyOpensBrace = !keyBytes.empty() && keyBytes.front() == '{';
    char* p = copyKey(keyBytes, bytes_.get() + size_);
    if (utf8_) {
        p = utf8EntryRest(value, keyOpensBrace, p);
        size_ = size_t(p - bytes_.get());
        if (size_ >= kChunkBytes)  // a UTF-8 writer gathers no text to convert
            flush();
        return;
    }
    const bool block = needsBlock(value, keyOpensBrace);
    size_ = size_t(p - bytes_.get());
    putValue(value, block);
}

void DictionaryWriter::putValue(std::u16string_view value, bool block)
{
    if (!block) {
        put(u"=");
        line(value);
    } else {
        line(u"=<!--");
        forEachLine(value, [this](std::u16string_view text) { line(text); });
        line(u"-->");
    }
    flushIfFull();
}

void DictionaryWriter::putCommentName(std::u16string_view name)
{
    // A banner line must stay a comment: a name with a line break would go on with lines of its own, one
    // with "=" would be read as an entry where its banner stands inside the section before, and 0x1A would
    // end the file there. A line break becomes a blank, "=" a "-", and 0x1A goes.
    const auto plain = [](char16_t c) { return !isLineBreak(c) && c != u'=' && c != kEndOfFile; };
    if (std::all_of(name.begin(), name.end(), plain)) {
        line(name);
        return;
    }
    std::u16string text;
    for (size_t i = 0; i < name.size(); ++i) {
        const char16_t c = name[i];
        if (plain(c))
            text.push_back(c);
        else if (c == u'=')
            text.push_back(u'-');
        else if (isLineBreak(c) && !(c == u'\r' && i + 1 < name.size() && name[i + 1] == u'\n'))
            text.push_back(u' ');
    }
    line(text);
}

void DictionaryWriter::finish()
{
    flush();
}

// ---- whole files ------------------------------------------------------------------------------------------

namespace {

void writeContent(DictionaryWriter& writer, const Content& content)
{
    writer.beginFile(content.projectName, content.projectGUID, content.langID);
    for (const Volume& volume : content.volumes) {
        writer.beginVolume(volume.name, volume.guid);
        for (const Entry& entry : volume.entries)
            writer.addEntry(entry.key, entry.value);
    }
    writer.finish();
}

} // namespace

std::string dictionaryBytes(const Content& content, uint32_t codePage)
{
    std::string bytes;
    DictionaryWriter writer([&bytes](std::string_view piece) { bytes.append(piece); }, codePage);
    writeContent(writer, content);
    return bytes;
}

bool writeDictionaryFile(const std::string& path, const Content& content, uint32_t codePage)
{
    FileReplacement file(path);
    if (!file.isOpen())
        return false;
    DictionaryWriter writer([&file](std::string_view piece) { file.write(piece); }, codePage);
    writeContent(writer, content);
    return file.commit();
}

} // namespace dictfile
