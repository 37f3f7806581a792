#include "VocaryX/DictionaryFileReader.h"

#include "VocaryX/Fold.h"
#include "platform/fs/Files.h"
#include "platform/fs/Path.h"
#include "platform/fs/TextReader.h"

namespace VocaryX {

std::string resolveFileNameCase(const std::string& path)
{
    if (fs::isFile(path))
        return path;
    const fs::PathParts parts = fs::splitPath(path);
    // Wildcard matching ignores the case of A to Z; a name holding "*" or "?" must still match exactly.
    for (const std::string& name : fs::enumerate(parts.folder, parts.name))
        if (equalFolded(name, parts.name))
            return parts.folder + name;
    return path;
}

bool readDictionaryText(const std::string& path, std::string& text)
{
    return fs::readText(resolveFileNameCase(path), text);
}

void parseDictionaryText(std::string_view text, const DictionaryParser::SectionOpener& openSection)
{
    DictionaryParser(openSection).text(text);
}

bool readDictionaryFile(const std::string& path, const DictionaryParser::SectionOpener& openSection)
{
    std::string text;
    if (!readDictionaryText(path, text))
        return false;
    parseDictionaryText(text, openSection);
    return true;
}

} // namespace VocaryX
