/*
 * Keeps a control's properties as name and value pairs in the order they were written and moves
 * them over a byte stream. WriteProperty drops any earlier pair of the same name and keeps the new
 * one only when it differs from the default. ReadProperty therefore returns the caller's default
 * both for a name never written and for one written at its default. save writes a count and then,
 * for each pair, the name, a 16-bit type tag and the value; load reads that layout back.
 */
#include "VocaryUI/PropertyBag.h"

namespace VocaryUI {

namespace {

// A text is its UTF-16 unit count as a 32-bit integer, then each unit as a 16-bit integer: u"ab"
// takes 4 + 2 + 2 = 8 bytes.
void writeText(com::ByteStream& stream, const std::u16string& text)
{
    stream.writeI32(int32_t(text.size()));
    for (char16_t c : text)
        stream.writeI16(int16_t(c));
}

bool readText(com::ByteStream& stream, std::u16string& text)
{
    int32_t length = 0;
    // A negative length, or one needing more bytes than remain, is refused before resize, so a
    // damaged count cannot ask for a huge buffer; for example, length 5 with 8 bytes left needs 10
    // and fails. Once it passes, every readI16 below has its two bytes.
    if (!stream.readI32(length) || length < 0 || size_t(length) * 2 > stream.remaining())
        return false;
    text.resize(size_t(length));
    for (char16_t& c : text) {
        int16_t unit = 0;
        stream.readI16(unit);
        c = char16_t(uint16_t(unit));
    }
    return true;
}

} // namespace

com::Variant PropertyBag::ReadProperty(const std::u16string& name, const com::Variant& defaultValue) const
{
    for (const auto& [key, value] : properties_)
        if (key == name)
            return value;
    return defaultValue;
}

void PropertyBag::WriteProperty(const std::u16string& name, const com::Variant& value,
                                const com::Variant& defaultValue)
{
    // Erasing first keeps at most one pair per name, and writing the default value removes an
    // earlier stored one.
    std::erase_if(properties_, [&name](const auto& p) { return p.first == name; });
    if (!(value == defaultValue))
        properties_.emplace_back(name, value);
}

void PropertyBag::save(com::ByteStream& stream) const
{
    stream.writeI32(int32_t(properties_.size()));
    for (const auto& [name, value] : properties_) {
        writeText(stream, name);
        // True is written as -1 and false as 0. Any type other than Bool or String is stored
        // through toI4 under the I4 tag.
        if (value.type() == com::VarType::Bool) {
            stream.writeI16(int16_t(com::VarType::Bool));
            stream.writeI16(value.toBool() ? -1 : 0);
        } else if (value.type() == com::VarType::String) {
            stream.writeI16(int16_t(com::VarType::String));
            writeText(stream, value.str());
        } else {
            stream.writeI16(int16_t(com::VarType::I4));
            stream.writeI32(value.toI4());
        }
    }
}

PropertyBag PropertyBag::load(com::ByteStream& stream)
{
    PropertyBag bag;
    int32_t count = 0;
    if (!stream.readI32(count))
        return bag;
    for (int32_t i = 0; i < count; ++i) {
        std::u16string name;
        int16_t type = 0;
        if (!readText(stream, name) || !stream.readI16(type))
            break;
        if (type == int16_t(com::VarType::Bool)) {
            int16_t v = 0;
            if (!stream.readI16(v))
                break;
            // Any nonzero unit reads as true, so the -1 that save writes comes back as true.
            bag.properties_.emplace_back(name, com::Variant(v != 0));
        } else if (type == int16_t(com::VarType::String)) {
            std::u16string text;
            if (!readText(stream, text))
                break;
            bag.properties_.emplace_back(name, com::Variant(text));
        } else if (type == int16_t(com::VarType::I4)) {
            int32_t v = 0;
            if (!stream.readI32(v))
                break;
            bag.properties_.emplace_back(name, com::Variant(v));
        } else {
            break;
        }
    }
    return bag;
}

} // namespace VocaryUI
