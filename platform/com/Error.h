// The automation error: a number, the source that raised it and a description, thrown as an exception.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace com {

class Error : public std::exception {
public:
    Error(int32_t number, std::u16string description, std::u16string source = {});

    int32_t number() const noexcept { return number_; }
    const std::u16string& description() const noexcept { return description_; }
    const std::u16string& source() const noexcept { return source_; }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    int32_t number_;
    std::u16string description_;
    std::u16string source_;
    std::string what_;
};

// Numbers used by the object model itself (Visual Basic run-time numbers, as late-bound callers expect).
namespace err {
inline constexpr int32_t Overflow = 6;
inline constexpr int32_t SubscriptOutOfRange = 9;
inline constexpr int32_t TypeMismatch = 13;
inline constexpr int32_t ObjectRequired = 424;
inline constexpr int32_t InvalidUseOfNull = 94;
inline constexpr int32_t NotSupported = 438;   // object doesn't support this property or method
inline constexpr int32_t WrongArgCount = 450;
inline constexpr int32_t InvalidArgument = 5;  // invalid procedure call or argument
} // namespace err

[[noreturn]] void raise(int32_t number, std::u16string description, std::u16string source = {});

// What went wrong, for a user to read: the description of an automation error, the text of any other.
std::u16string descriptionOf(const std::exception& e);

std::string toUtf8(std::u16string_view s);
std::u16string fromUtf8(std::string_view s);

} // namespace com
