// The dictionary file as the authoring side writes it and the run-time component reads it. One file holds
// the texts of one language for every volume of one project:
//
//   a file banner naming the project, its GUID and the language id in decimal, between two rules of 60 "/";
//   for each volume an empty line, a banner with the volume's name, an empty line, the volume's GUID alone
//   on its line (the section header) and an empty line;
//   then one entry per string: "key=value", or the block "key=<!--", the value's lines, "-->" on lines of
//   their own. A string without a text is "key=".
//
// Every line ends with CR LF, the last one included. The text is narrow, in one code page (the system
// ANSI code page unless another is named), and carries no mark of it.
//
// Nothing is escaped, so the writer keeps to what the reader gives back unchanged. A value with a line
// break (CR LF, a lone LF or a lone CR) is written as a block of its lines, which the reader joins with
// CR LF; so is a value that the one-line form would open as a block ("<!--") or read as a section header.
// A name in a banner loses what would make its line read as more than a comment (line breaks, "=", the
// end-of-file character 0x1A). An entry that no form holds (a key with "=", a line break or 0x1A; a value
// with 0x1A, or a line holding "-->" or standing in braces where it is a block's line) is refused: the
// writer throws UnwritableEntry and writes nothing of it.
#pragma once

#include "platform/fs/FileReplacement.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dictfile {

// An entry that the file cannot hold; what() says why ("the native string holds \"=\"").
class UnwritableEntry : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Entry {
    std::u16string key;    // the native string
    std::u16string value;  // its text in the file's language; empty when it has none
};

struct Volume {
    std::u16string name;
    std::u16string guid;   // the section header, written as it stands
    std::vector<Entry> entries;
};

struct Content {
    std::u16string projectName;
    std::u16string projectGUID;
    int32_t langID = 0;
    std::vector<Volume> volumes;
};

// Writes one dictionary file piece by piece, in the order of the layout, for a caller that walks its own
// data (the project service walks its volumes and string tables). The bytes go to a sink in pieces of a
// few kilobytes, each ending at a line end, so that a large file is never held whole in memory.
class DictionaryWriter {
public:
    using Sink = std::function<void(std::string_view bytes)>;

    // The bytes are in codePage; 0 is the system ANSI code page. A character the code page cannot hold
    // becomes "?".
    explicit DictionaryWriter(Sink sink, uint32_t codePage = 0);

    // The file banner; first.
    void beginFile(std::u16string_view projectName, std::u16string_view projectGUID, int32_t langID);
    // Starts the section of one volume: its banner and its header line.
    void beginVolume(std::u16string_view name, std::u16string_view guid);
    // One entry of the current volume, in the one-line or the block form; UnwritableEntry when neither
    // holds it, and then nothing of it is written.
    void addEntry(std::u16string_view key, std::u16string_view value);

    // For a caller that writes the same keys into several files of one code page: where a key's bytes do not
    // depend on the text around it (in UTF-8 and in every code page that keeps ASCII), the key can be
    // converted once with encodeKey and given to addEncodedEntry of each writer of that code page.
    bool encodesKeysAlone() const { return direct_; }
    // The key's bytes as addEntry writes them, converted into room (which grows when it must and otherwise
    // keeps its size, so that it is not cleared for each key); only where encodesKeysAlone. The bytes stay
    // valid until room is used again. UnwritableEntry when no entry can hold the key.
    std::string_view encodeKey(std::u16string_view key, std::string& room) const;
    // addEntry with the key's bytes from encodeKey of a writer of the same code page; only where
    // encodesKeysAlone. The file gets the same bytes as from addEntry with the key.
    void addEncodedEntry(std::string_view keyBytes, std::u16string_view value);
    // Hands the rest to the sink; last.
    void finish();

private:
    // Adds text: converted at once in a code page that keeps ASCII, else gathered for converting in pieces.
    void put(std::u16string_view text);
    void line(std::u16string_view text);
    // What follows an entry's key: "=" and the value, in the one-line form or, when block, the block form.
    void putValue(std::u16string_view value, bool block);
    void putCommentName(std::u16string_view name);
    void flushIfFull();
    void flush();
    void reserve(size_t bytes);

    Sink sink_;
    uint32_t codePage_;
    bool utf8_;
    bool direct_;
    std::u16string text_;  // text gathered for a code page that converts only whole pieces
    // Converted bytes not yet handed on, written through a pointer (a string would clear the room first).
    std::unique_ptr<char[]> bytes_;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

// The bytes of a whole dictionary file.
std::string dictionaryBytes(const Content& content, uint32_t codePage = 0);

// Dictionary files are written through a replacement beside them, renamed over the old file when complete.
using fs::FileReplacement;
using fs::replaceFile;

// Writes a whole dictionary file with replaceFile; false when it could not be written.
bool writeDictionaryFile(const std::string& path, const Content& content, uint32_t codePage = 0);

} // namespace dictfile
