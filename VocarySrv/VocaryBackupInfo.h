// The header of a backup: its name and description as the user typed them, and the time the backup was made
// (an automation date: days since 30 December 1899). Late-bound callers pass it by reference as an array of
// three variants in this order: Name, Description, Time.
#pragma once

#include "platform/com/Variant.h"

#include <string>

namespace VocarySrv {

struct VocaryBackupInfo {
    std::u16string Name;
    std::u16string Description;
    double Time = 0;

    // The array form: {Name, Description, Time as a date}.
    com::Variant toVariant() const;
    // Reads the array form; anything else raises 13 (type mismatch).
    static VocaryBackupInfo fromVariant(const com::Variant& v);
};

} // namespace VocarySrv
