// A project's stored packages document, as the project service reads it back, and written out again.
#include "fuzz/Scratch.h"

#include "VocarySrv/Packages.h"
#include "platform/xml/Document.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        xml::Document document;
        if (!document.loadXML(com::fromUtf8(fuzz::bytesOf(data, size))))
            return 0;
        com::Ref<VocarySrv::Packages> packages = com::make<VocarySrv::Packages>();
        packages->TransformFromNode(document.get_documentElement());
        xml::Document out;
        if (out.loadXML(u"<Packages/>"))
            packages->TransformNode(out.get_documentElement());
    } catch (const std::exception&) {
        // Errors the objects raise are theirs to raise; only crashes and undefined behaviour count.
    }
    return 0;
}
