/*
 * Helpers for the XML documents stored in columns: creating a namespaced document from a root
 * text, parsing stored text, and reading or replacing attributes by name.
 */
#include "VocarySrv/ServiceDocument.h"

#include "KelbVocary/KelbVocaryHelper.h"
#include "KelbVocary/ThreadState.h"

namespace VocarySrv {

xml::Document newServiceDocument(std::u16string_view rootText)
{
    xml::Document document;
    document.loadXML(rootText);
    KelbVocary::GetVocaryHelper()->ApplyVocaryNameSpace(document.get_documentElement());
    return document;
}

xml::Element parseStoredDocument(xml::Document& document, std::u16string_view stored)
{
    // An empty column skips parsing entirely; text that does not load also gives a null element,
    // which callers must test.
    if (stored.empty() || !document.loadXML(stored))
        return {};
    return document.get_documentElement();
}

void setAttribute(const xml::Element& element, std::u16string_view name, std::u16string_view value)
{
    // setNamedItem replaces any attribute of the same name.
    xml::Attribute attribute = element.get_ownerDocument().createAttribute(name);
    attribute.put_value(value);
    element.get_attributes().setNamedItem(attribute);
}

std::optional<std::u16string> attributeText(const xml::Element& element, std::u16string_view name)
{
    xml::Attribute attribute = element.get_attributes().getNamedItem(name);
    if (!attribute)
        return std::nullopt;
    return attribute.get_value();
}

} // namespace VocarySrv
