// The dictionary file reader (text mode, sections, entries and blocks) and the path template of its first
// line.
#include "fuzz/Scratch.h"

#include "VocaryX/DictionaryFileReader.h"
#include "VocaryX/PathTemplate.h"

#include <map>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes = fuzz::bytesOf(data, size);

    // The first line is cut at 1024 bytes; with no newline, find returns npos, min caps it at
    // 1024, and substr stops at the end of the input.
    const std::string firstLine(bytes.substr(0, std::min(bytes.find('\n'), size_t(1024))));
    const VocaryX::PathTemplate pathTemplate(firstLine);
    // The ids cover zero, a small id, an ordinary one and the highest; the paths are thrown away,
    // so only crashes matter.
    for (uint16_t langID : {uint16_t(0), uint16_t(7), uint16_t(0x409), uint16_t(0xFFFF)})
        pathTemplate.BuildLanguageFilePath(langID);
    VocaryX::PathTemplate::parseLangIDText(firstLine);

    std::map<std::string, std::unique_ptr<VocaryX::SectionTable>> sections;
    // The callback creates a table the first time a section name appears and returns the same
    // table when the name repeats.
    VocaryX::readDictionaryFile(fuzz::writeScratch("App1033.lng", bytes),
                                [&](const std::string& name) -> VocaryX::SectionTable& {
                                    auto& table = sections[name];
                                    if (!table)
                                        table = std::make_unique<VocaryX::SectionTable>(name, 0x409);
                                    return *table;
                                });
    // Each table is searched for its own name, which runs the lookup over whatever the reader
    // stored.
    for (const auto& [name, table] : sections)
        table->FindKey(name);
    return 0;
}
