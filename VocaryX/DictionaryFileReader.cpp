#include "VocaryX/DictionaryFileReader.h"

#include "VocaryX/Fold.h"
#include "platform/fs/Files.h"
#include "platform/fs/Path.h"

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

std::shared_ptr<const DictionaryImage> readDictionaryImage(const std::string& path)
{
    return readDictionaryImage(path, nullptr);
}

[[gnu::hot]] std::shared_ptr<const DictionaryImage> readDictionaryImage(
    const std::string& path, const std::shared_ptr<const DictionaryImage>& last)
{
    // The name as written is tried first: the folder is searched only when it does not open.
    if (std::shared_ptr<const DictionaryImage> image = DictionaryImage::reread(path, last))
        return image;
    const std::string resolved = resolveFileNameCase(path);
    return resolved == path ? nullptr : DictionaryImage::reread(resolved, last);
}

[[gnu::hot]] void parseDictionaryImage(const std::shared_ptr<const DictionaryImage>& image,
                                       const DictionaryParser::SectionOpener& openSection)
{
    DictionaryParser(openSection).image(image);
}

bool readDictionaryFile(const std::string& path, const DictionaryParser::SectionOpener& openSection)
{
    const std::shared_ptr<const DictionaryImage> image = readDictionaryImage(path);
    if (!image)
        return false;
    parseDictionaryImage(image, openSection);
    return true;
}

} // namespace VocaryX
