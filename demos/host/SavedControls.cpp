#include "demos/host/SavedControls.h"

namespace VocaryDemo {

void writeText(com::ByteStream& stream, const std::optional<std::u16string>& text)
{
    if (!text) {
        stream.writeI32(0);
        return;
    }
    stream.writeI32(int32_t(2 * text->size() + 2));
    for (char16_t c : *text)
        stream.writeI16(int16_t(c));
    stream.writeI16(0);
}

com::ByteStream savedLanguages(int32_t sysCmdID, int32_t menuCmdID)
{
    com::ByteStream stream;
    stream.writeI16(-1);  // RemoteControl
    stream.writeI16(-1);  // DebugMessage
    stream.writeI32(0);   // UserLanguage
    writeText(stream, u"");  // Application
    stream.writeI32(sysCmdID);
    stream.writeI32(menuCmdID);
    stream.rewind();
    return stream;
}

com::ByteStream savedDictionary()
{
    com::ByteStream stream;
    writeText(stream, std::nullopt);  // ProjectGUID
    writeText(stream, u"");           // Description
    writeText(stream, std::nullopt);  // DictionaryFile
    stream.rewind();
    return stream;
}

com::ByteStream savedTranslator(const std::optional<std::u16string>& volume)
{
    com::ByteStream stream;
    writeText(stream, volume);  // VolumeGUID
    writeText(stream, u"");     // Description
    stream.rewind();
    return stream;
}

} // namespace VocaryDemo
