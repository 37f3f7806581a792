/*
 * Converts a backup header to the array of three variants that late-bound callers pass, and back;
 * Time goes out as a date variant and comes back through toR8.
 */
#include "VocarySrv/VocaryBackupInfo.h"

#include "platform/com/Error.h"

namespace VocarySrv {

com::Variant VocaryBackupInfo::toVariant() const
{
    return com::Variant(com::Array{com::Variant(Name), com::Variant(Description), com::Variant::date(Time)});
}

VocaryBackupInfo VocaryBackupInfo::fromVariant(const com::Variant& v)
{
    const com::Variant& record = v.deref();
    if (!record.isArray() || record.array().size() != 3)
        com::raise(com::err::TypeMismatch, u"Type mismatch", u"VocaryBackupInfo");
    const com::Array& fields = record.array();
    return {fields[0].toString(), fields[1].toString(), fields[2].toR8()};
}

} // namespace VocarySrv
