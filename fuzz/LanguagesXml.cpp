// The XML forms of the text objects: the languages file (read from a file, so that every encoding the
// document reader recognises is tried) and the language and text fragments (an owner's language set and
// a text's texts) read from the same document's root.
#include "fuzz/Scratch.h"

#include "KelbVocary/Languages.h"
#include "KelbVocary/VocaryOwner.h"
#include "KelbVocary/VocaryText.h"
#include "platform/xml/Document.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::writeScratch("VC1033.lng", fuzz::bytesOf(data, size));
    const std::u16string widePath = com::fromUtf8(path);
    try {
        com::Ref<KelbVocary::Languages> languages = com::make<KelbVocary::Languages>();
        if (languages->Load(widePath))
            languages->Save(widePath);

        xml::Document document;
        if (document.load(widePath)) {
            com::Ref<KelbVocary::VocaryOwner> owner = com::make<KelbVocary::VocaryOwner>();
            owner->TransformFromNode(document.get_documentElement());
            com::Ref<KelbVocary::VocaryText> text = com::make<KelbVocary::VocaryText>();
            text->putref_VocaryOwner(owner);
            text->TransformFromNode(document.get_documentElement());
            xml::Document out;
            if (out.loadXML(u"<Text/>")) {
                owner->TransformNode(out.get_documentElement());
                text->TransformNode(out.get_documentElement());
            }
        }
    } catch (const std::exception&) {
        // Errors the objects raise are theirs to raise; only crashes and undefined behaviour count.
    }
    return 0;
}
