// Reads one dictionary file in text mode (CR LF is a line end, the byte 0x1A ends the input) through the
// dictionary grammar. The file name is matched without regard to the letter case of a to z, as dictionary
// files written on one system are looked up by templates written on another.
#pragma once

#include "VocaryX/DictionaryImage.h"
#include "VocaryX/DictionaryParser.h"

#include <memory>
#include <string>

namespace VocaryX {

// False when the file cannot be opened; nothing is read then.
bool readDictionaryFile(const std::string& path, const DictionaryParser::SectionOpener& openSection);

// The two halves of that: the file's image (null when it cannot be opened), and the parse of an image.
std::shared_ptr<const DictionaryImage> readDictionaryImage(const std::string& path);
// The same for a reader that holds the image of its last read of the file (or null): that image itself when
// the text read is still exactly its text.
std::shared_ptr<const DictionaryImage> readDictionaryImage(const std::string& path,
                                                           const std::shared_ptr<const DictionaryImage>& last);
void parseDictionaryImage(const std::shared_ptr<const DictionaryImage>& image,
                          const DictionaryParser::SectionOpener& openSection);

// The path of the existing file that path names without regard to the letter case of its name; the path
// itself when that file exists or no other name matches.
std::string resolveFileNameCase(const std::string& path);

} // namespace VocaryX
