/*
 * Builds, field by field, the byte streams the demonstration forms restore their run-time controls
 * from. The name of each fixed field is noted beside it.
 */
#include "host/SavedControls.h"

#include "VocaryX/TextRecord.h"

namespace VocaryDemo {

com::ByteStream savedLanguages(int32_t sysCmdID, int32_t menuCmdID)
{
    com::ByteStream stream;
    stream.writeI16(-1);                        // RemoteControl
    stream.writeI16(-1);                        // DebugMessage
    stream.writeI32(0);                         // UserLanguage
    VocaryX::writeStringRecord(stream, u"");  // Application
    // The two command identifiers follow the four fixed fields, in this order.
    stream.writeI32(sysCmdID);
    stream.writeI32(menuCmdID);
    return stream;
}

com::ByteStream savedDictionary()
{
    com::ByteStream stream;
    // Null records for the project and the file, while the description gets an empty string
    // record.
    VocaryX::writeStringRecord(stream, std::nullopt);  // ProjectGUID
    VocaryX::writeStringRecord(stream, u"");           // Description
    VocaryX::writeStringRecord(stream, std::nullopt);  // DictionaryFile
    return stream;
}

com::ByteStream savedTranslator(const std::optional<std::u16string>& volume)
{
    com::ByteStream stream;
    VocaryX::writeStringRecord(stream, volume);  // VolumeGUID
    VocaryX::writeStringRecord(stream, u"");     // Description
    return stream;
}

} // namespace VocaryDemo
