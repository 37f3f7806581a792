// The named properties that a control saves with its form: each written only when it differs from its
// default, read back with the default for a missing one. Over the control's byte stream a bag is a count
// and that many records of a name, a type and a value (Booleans, 32-bit integers and texts).
#pragma once

#include "platform/com/Control.h"
#include "platform/com/Variant.h"

#include <string>
#include <utility>
#include <vector>

namespace VocaryUI {

class PropertyBag {
public:
    com::Variant ReadProperty(const std::u16string& name, const com::Variant& defaultValue) const;
    void WriteProperty(const std::u16string& name, const com::Variant& value, const com::Variant& defaultValue);

    void save(com::ByteStream& stream) const;
    // A stream that ends early or holds a record of an unknown type gives the properties read so far.
    static PropertyBag load(com::ByteStream& stream);

private:
    std::vector<std::pair<std::u16string, com::Variant>> properties_;
};

} // namespace VocaryUI
