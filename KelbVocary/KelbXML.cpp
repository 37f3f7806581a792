/*
 * Holds the DOM attribute access and the text conversions that the text objects use when reading
 * their XML. Parsing is left to the variant's own coercion, so attribute text is read by
 * automation's rules.
 */
#include "KelbVocary/KelbXML.h"

#include "platform/com/Error.h"
#include "platform/com/Variant.h"
#include "platform/xml/Document.h"

namespace KelbVocary {

void setAttribute(xml::Element element, std::u16string_view name, std::u16string_view value)
{
    xml::Attribute attribute = element.get_ownerDocument().createAttribute(name);
    attribute.put_value(value);
    element.get_attributes().setNamedItem(attribute);
}

std::optional<std::u16string> attributeText(xml::Element element, std::u16string_view name)
{
    xml::Attribute attribute = element.get_attributes().getNamedItem(name);
    if (!attribute)
        return std::nullopt;
    return attribute.get_value();
}

void AddNameSpaceAttribute(xml::Element element, std::u16string_view prefix, std::u16string_view uri)
{
    // For prefix "VOCARY" the name becomes "xmlns:VOCARY". An empty prefix gives plain "xmlns",
    // which declares the default namespace.
    std::u16string name = u"xmlns";
    if (!prefix.empty()) {
        name += u':';
        name += prefix;
    }
    setAttribute(element, name, uri);
}

std::optional<int32_t> parseLong(std::u16string_view text)
{
    double value = 0;
    if (!com::parseNumber(text, value))
        return std::nullopt;
    try {
        // Parsing to double first lets toI4 apply its rounding and its 32-bit range check. For
        // example, " 2.6 " parses to 2.6 and yields 3, while a value beyond the Long range throws
        // and comes back as nothing.
        return com::Variant(value).toI4();
    } catch (const com::Error&) {
        return std::nullopt;
    }
}

std::optional<bool> parseBoolean(std::u16string_view text)
{
    // The variant's own coercion accepts exactly "True", "False" (any case) and numbers.
    try {
        return com::Variant(text).toBool();
    } catch (const com::Error&) {
        return std::nullopt;
    }
}

} // namespace KelbVocary
