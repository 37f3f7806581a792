// A volume's stored string table, as the project service reads it back, and written out again.
#include "fuzz/Scratch.h"

#include "VocarySrv/TranslationTable.h"
#include "platform/xml/Document.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        xml::Document document;
        if (!document.loadXML(com::fromUtf8(fuzz::bytesOf(data, size))))
            return 0;
        // What is read and written once reads and writes the same again.
        std::u16string written[2];
        for (std::u16string& text : written) {
            com::Ref<VocarySrv::TranslationTable> table = com::make<VocarySrv::TranslationTable>();
            table->TransformFromNode(document.get_documentElement());
            document = xml::Document();
            if (!document.loadXML(u"<TranslationTable/>"))
                return 0;
            table->TransformNode(document.get_documentElement());
            text = document.get_xml();
            if (!document.loadXML(text))
                __builtin_trap();
        }
        if (written[0] != written[1])
            __builtin_trap();
    } catch (const std::exception&) {
        // Errors the objects raise are theirs to raise; only crashes and undefined behaviour count.
    }
    return 0;
}
