// The automation variant: the value type of late-bound calls, events and the spy channel.
#pragma once

#include "platform/com/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace com {

enum class VarType : uint16_t {
    Empty = 0,
    Null = 1,
    I2 = 2,
    I4 = 3,
    R8 = 5,
    Date = 7,
    String = 8,
    Object = 9,
    Error = 10,   // carries an error code; the missing optional argument is one of these
    Bool = 11,
    UI1 = 17,
    Array = 0x200C,  // one-dimensional array of variants, lower bound 0
    ByRef = 0x400C,  // a reference to a caller's variant, written back by the callee
};

inline constexpr int32_t DISP_E_PARAMNOTFOUND = int32_t(0x80020004);

class Variant;
using Array = std::vector<Variant>;

// Copies of an array share its elements until one of them is written, so passing a message along copies
// no more than a pointer. array() on a non-const variant gives the variant an array of its own and keeps it
// from sharing that array again, since the reference it hands out may be used to write it at any later time;
// setElement writes without handing out a reference, so the array stays shareable.
class Variant {
public:
    Variant() noexcept = default;
    Variant(bool v) noexcept : type_(VarType::Bool), i_(v ? -1 : 0) {}
    Variant(uint8_t v) noexcept : type_(VarType::UI1), i_(v) {}
    Variant(int16_t v) noexcept : type_(VarType::I2), i_(v) {}
    Variant(int32_t v) noexcept : type_(VarType::I4), i_(v) {}
    Variant(double v) noexcept : type_(VarType::R8), d_(v) {}
    Variant(std::u16string v) : type_(VarType::String), s_(std::move(v)) {}
    Variant(std::u16string_view v) : type_(VarType::String), s_(v) {}
    Variant(const char16_t* v) : type_(VarType::String), s_(v) {}
    Variant(Ref<Object> v) noexcept : type_(VarType::Object), o_(std::move(v)) {}
    template <class T, class = std::enable_if_t<std::is_base_of_v<Object, T>>>
    Variant(const Ref<T>& v) noexcept : Variant(Ref<Object>(v))
    {
    }
    Variant(Array v);

    Variant(const Variant& o);
    Variant(Variant&& o) noexcept = default;
    Variant& operator=(const Variant& o);
    Variant& operator=(Variant&& o) noexcept = default;

    static Variant null();
    static Variant missing();
    static Variant error(int32_t code);
    static Variant date(double oleDate);
    static Variant byRef(Variant* target);

    VarType type() const noexcept { return type_; }
    bool isEmpty() const noexcept { return type_ == VarType::Empty; }
    bool isNull() const noexcept { return type_ == VarType::Null; }
    bool isMissing() const noexcept { return type_ == VarType::Error && i_ == DISP_E_PARAMNOTFOUND; }
    bool isString() const noexcept { return type_ == VarType::String; }
    bool isObject() const noexcept { return type_ == VarType::Object; }
    bool isArray() const noexcept { return type_ == VarType::Array; }
    bool isByRef() const noexcept { return type_ == VarType::ByRef; }
    bool isNumeric() const noexcept;  // Bool, UI1, I2, I4, R8, Date

    // The value behind a by-reference variant (itself otherwise).
    const Variant& deref() const noexcept { return type_ == VarType::ByRef ? *ref_ : *this; }
    Variant& deref() noexcept { return type_ == VarType::ByRef ? *ref_ : *this; }

    // Coercions. Each throws com::Error 13 (type mismatch), 6 (overflow) or 94 (Null) as automation does.
    bool toBool() const;
    uint8_t toUI1() const;
    int16_t toI2() const;
    int32_t toI4() const;
    double toR8() const;
    std::u16string toString() const;
    Ref<Object> toObject() const;  // Empty and Null give a null object
    template <class T>
    Ref<T> toObjectOf() const
    {
        return cast<T>(toObject());
    }

    // Direct access without coercion.
    const std::u16string& str() const noexcept { return deref().s_; }
    const Ref<Object>& obj() const noexcept { return deref().o_; }
    const Array& array() const;
    Array& array();
    // Writes element `index` of an array (9 "Subscript out of range" beyond its end).
    void setElement(size_t index, Variant value);
    int32_t errorCode() const noexcept { return i_; }
    double dateValue() const noexcept { return d_; }

    friend bool operator==(const Variant& a, const Variant& b);

private:
    double numberValue() const;

    void ownArray();

    VarType type_ = VarType::Empty;
    bool pinned_ = false;  // a reference into a_ was handed out: copies get their own array
    int32_t i_ = 0;
    double d_ = 0;
    std::u16string s_;
    Ref<Object> o_;
    std::shared_ptr<Array> a_;
    Variant* ref_ = nullptr;
};

// Text forms that automation uses for numbers: "12", "-3", "1.5", "1E+20".
std::u16string numberToString(double v);
// Parses a whole text as a number (blanks around it allowed, "&H" hexadecimal accepted); false if it is not one.
bool parseNumber(std::u16string_view text, double& out);

} // namespace com
