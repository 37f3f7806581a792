/*
 * Turns a database field into text, giving empty text for Null.
 */
#include "VocarySrv/KelbSQL.h"

namespace VocarySrv {

std::u16string FieldText(const com::Variant& field)
{
    if (field.deref().isNull())
        return {};
    return field.toString();
}

} // namespace VocarySrv
