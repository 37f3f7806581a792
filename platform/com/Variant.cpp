/*
 * Converts, compares and formats automation variants, whose value sits in a field chosen by the
 * type tag: i_ for Bool, UI1, I2, I4 and Error codes, d_ for R8 and Date, s_, o_, a_ and ref_ for
 * the rest. Each reader first goes through deref, so a ByRef variant answers for the variant it
 * names. Arrays are shared between copies until one writes: ownArray copies before a write, and
 * the writable array() pins the array so later copies take their own. Numeric conversions all
 * funnel through numberValue, and failures raise automation errors.
 */
#include "platform/com/Variant.h"

#include "platform/com/Error.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace com {

namespace {

[[noreturn]] void typeMismatch() { raise(err::TypeMismatch, u"Type mismatch"); }
[[noreturn]] void overflow() { raise(err::Overflow, u"Overflow"); }
[[noreturn]] void invalidNull() { raise(err::InvalidUseOfNull, u"Invalid use of Null"); }

// Automation rounds to the nearest even integer when converting a fraction.
double roundHalfEven(double v)
{
    // For example, 2.5 gives 2, 3.5 gives 4 and -1.5 gives -2.
    double r = std::nearbyint(v);  // default rounding mode is to nearest, ties to even
    return r;
}

// Only ASCII letters fold; any other character must match exactly, and texts of different lengths
// never match.
bool equalsNoCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= u'a' && x <= u'z') x = char16_t(x - 32);
        if (y >= u'a' && y <= u'z') y = char16_t(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

// The dates that have a text: 0100-01-01 up to the end of 9999-12-31, as automation has them. Anything
// else (a huge number, NaN, an infinity) would overflow the arithmetic below.
constexpr double kFirstDate = -657434.0;    // 0100-01-01
constexpr double kPastLastDate = 2958466.0; // 10000-01-01

std::u16string dateToString(double d)
{
    // Written as a negation so that NaN, for which both comparisons are false, is refused too.
    if (!(d >= kFirstDate && d < kPastLastDate))
        raise(err::Overflow, u"The date is out of range");
    double days = std::floor(d);
    double frac = d - days;
    // The time of day rounds to the nearest second; a fraction such as 0.999999999 rounds to 86400
    // seconds, which carries into the next day at 00:00:00.
    long secs = std::lround(frac * 86400.0);
    if (secs >= 86400) {
        secs -= 86400;
        days += 1;
    }
    // Civil date from days since 1899-12-30 (days-from-civil algorithm on 1970-01-01 = 25569).
    long z = long(days) - 25569 + 719468;
    // Floors the division for negative z, since C++ division truncates toward zero.
    long era = (z >= 0 ? z : z - 146096) / 146097;
    long doe = z - era * 146097;
    long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long y = yoe + era * 400;
    long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long mp = (5 * doy + 2) / 153;
    long dd = doy - (153 * mp + 2) / 5 + 1;
    // mp counts months from March, so January and February belong to the following civil year.
    long mm = mp < 10 ? mp + 3 : mp - 9;
    if (mm <= 2)
        ++y;
    char buf[128];
    std::snprintf(buf, sizeof buf, "%04ld-%02ld-%02ld %02ld:%02ld:%02ld", y, mm, dd, secs / 3600, (secs / 60) % 60,
                  secs % 60);
    return fromUtf8(buf);
}

} // namespace

Variant::Variant(Array v) : type_(VarType::Array), a_(std::make_shared<Array>(std::move(v))) {}

// A pinned array is deep-copied because array() handed out a writable reference, and writes
// through it must not reach the copy; an unpinned one is shared.
Variant::Variant(const Variant& o)
    : type_(o.type_), i_(o.i_), d_(o.d_), s_(o.s_), o_(o.o_),
      a_(o.a_ && o.pinned_ ? std::make_shared<Array>(*o.a_) : o.a_), ref_(o.ref_)
{
}

Variant& Variant::operator=(const Variant& o)
{
    if (this != &o) {
        // Copying into tmp first applies the pinned-array rule, then the move puts the copy in
        // place.
        Variant tmp(o);
        *this = std::move(tmp);
    }
    return *this;
}

Variant Variant::null()
{
    Variant v;
    v.type_ = VarType::Null;
    return v;
}

// A missing argument is an Error variant carrying DISP_E_PARAMNOTFOUND.
Variant Variant::missing() { return error(DISP_E_PARAMNOTFOUND); }

Variant Variant::error(int32_t code)
{
    Variant v;
    v.type_ = VarType::Error;
    v.i_ = code;
    return v;
}

Variant Variant::date(double oleDate)
{
    Variant v;
    v.type_ = VarType::Date;
    v.d_ = oleDate;
    return v;
}

Variant Variant::byRef(Variant* target)
{
    Variant v;
    v.type_ = VarType::ByRef;
    v.ref_ = target;
    return v;
}

bool Variant::isNumeric() const noexcept
{
    // A String is not numeric here even when its text parses as a number.
    switch (deref().type_) {
    case VarType::Bool:
    case VarType::UI1:
    case VarType::I2:
    case VarType::I4:
    case VarType::R8:
    case VarType::Date:
        return true;
    default:
        return false;
    }
}

const Array& Variant::array() const
{
    const Variant& v = deref();
    if (v.type_ != VarType::Array)
        typeMismatch();
    return *v.a_;
}

Array& Variant::array()
{
    Variant& v = deref();
    if (v.type_ != VarType::Array)
        typeMismatch();
    // The array is unshared before the reference is returned, and pinned_ stays set afterwards, so
    // every later copy of this variant copies the array.
    v.ownArray();
    v.pinned_ = true;
    return *v.a_;
}

void Variant::setElement(size_t index, Variant value)
{
    Variant& v = deref();
    if (v.type_ != VarType::Array)
        typeMismatch();
    // The bounds check comes before ownArray, so a bad index never copies the array.
    if (index >= v.a_->size())
        raise(err::SubscriptOutOfRange, u"Subscript out of range");
    v.ownArray();
    (*v.a_)[index] = std::move(value);
}

// Gives this variant an array that no copy shares (the elements' own arrays stay shared).
void Variant::ownArray()
{
    if (a_.use_count() > 1)
        a_ = std::make_shared<Array>(*a_);
}

double Variant::numberValue() const
{
    const Variant& v = deref();
    switch (v.type_) {
    case VarType::Empty:
        return 0;
    case VarType::Null:
        invalidNull();
    case VarType::Bool:
    case VarType::UI1:
    case VarType::I2:
    case VarType::I4:
        return v.i_;
    case VarType::R8:
    case VarType::Date:
        return v.d_;
    case VarType::String: {
        double d;
        // A number is tried first, then True and False in any letter case, so "true" gives -1 and
        // "abc" raises a type mismatch.
        if (parseNumber(v.s_, d))
            return d;
        if (equalsNoCase(v.s_, u"True"))
            return -1;
        if (equalsNoCase(v.s_, u"False"))
            return 0;
        typeMismatch();
    }
    default:
        typeMismatch();
    }
}

bool Variant::toBool() const
{
    const Variant& v = deref();
    if (v.type_ == VarType::Bool)
        return v.i_ != 0;
    // Any other type goes through numberValue: the string "0" is false, and Null raises.
    return numberValue() != 0;
}

int32_t Variant::toI4() const
{
    const Variant& v = deref();
    if (v.type_ == VarType::I4 || v.type_ == VarType::I2 || v.type_ == VarType::UI1 || v.type_ == VarType::Bool)
        return v.i_;
    // Rounded before the range check, so 2147483647.4 still fits; the negated test also sends NaN
    // to overflow.
    double d = roundHalfEven(numberValue());
    if (!(d >= -2147483648.0 && d <= 2147483647.0))
        overflow();
    return int32_t(d);
}

int16_t Variant::toI2() const
{
    int32_t i = toI4();
    // Reuses toI4's rounding, so 40000.4 becomes 40000 and then overflows here.
    if (i < -32768 || i > 32767)
        overflow();
    return int16_t(i);
}

uint8_t Variant::toUI1() const
{
    int32_t i = toI4();
    if (i < 0 || i > 255)
        overflow();
    return uint8_t(i);
}

double Variant::toR8() const { return numberValue(); }

std::u16string Variant::toString() const
{
    const Variant& v = deref();
    switch (v.type_) {
    case VarType::Empty:
        return {};
    case VarType::Null:
        invalidNull();
    case VarType::String:
        return v.s_;
    case VarType::Bool:
        return v.i_ ? u"True" : u"False";
    case VarType::UI1:
    case VarType::I2:
    case VarType::I4:
        return fromUtf8(std::to_string(v.i_));
    case VarType::R8:
        return numberToString(v.d_);
    case VarType::Date:
        return dateToString(v.d_);
    default:
        typeMismatch();
    }
}

Ref<Object> Variant::toObject() const
{
    const Variant& v = deref();
    switch (v.type_) {
    case VarType::Object:
        return v.o_;
    case VarType::Empty:
    case VarType::Null:
        return {};
    default:
        raise(err::ObjectRequired, u"Object required");
    }
}

bool operator==(const Variant& x, const Variant& y)
{
    const Variant& a = x.deref();
    const Variant& b = y.deref();
    // Types must match exactly: an I2 5 and an I4 5 are unequal, and Error values compare by code
    // through the default case.
    if (a.type_ != b.type_)
        return false;
    switch (a.type_) {
    case VarType::Empty:
    case VarType::Null:
        return true;
    case VarType::R8:
    case VarType::Date:
        return a.d_ == b.d_;
    case VarType::String:
        return a.s_ == b.s_;
    case VarType::Object:
        return a.o_.get() == b.o_.get();
    case VarType::Array:
        // Arrays compare element by element with this same operator.
        return *a.a_ == *b.a_;
    default:
        return a.i_ == b.i_;
    }
}

std::u16string numberToString(double v)
{
    // Also catches -0.0, which compares equal to 0, so it prints "0".
    if (v == 0)
        return u"0";
    // Fifteen significant digits, exponent as "E+20", independent of the process locale.
    char buf[64];
    // General format at 15 significant digits drops trailing zeros: 0.1 gives "0.1", and 1e20
    // gives "1e+20", upper-cased below.
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    std::u16string out;
    for (char* p = buf; p != res.ptr; ++p)
        out += char16_t(*p == 'e' ? 'E' : *p);
    return out;
}

bool parseNumber(std::u16string_view text, double& out)
{
    size_t b = 0, e = text.size();
    // Only spaces and tabs are trimmed; text that is empty after trimming is not a number.
    while (b < e && (text[b] == u' ' || text[b] == u'\t'))
        ++b;
    while (e > b && (text[e - 1] == u' ' || text[e - 1] == u'\t'))
        --e;
    if (b == e)
        return false;
    std::string s;
    for (size_t i = b; i < e; ++i) {
        if (text[i] > 0x7F)
            return false;
        s += char(text[i]);
    }
    if (s.size() > 2 && s[0] == '&' && (s[1] == 'H' || s[1] == 'h')) {
        char* end = nullptr;
        unsigned long long v = std::strtoull(s.c_str() + 2, &end, 16);
        // The length limit allows at most 8 hex digits: "&HFFFF" (length 6) becomes the 16-bit -1,
        // and "&H10000" (length 7) becomes the 32-bit 65536.
        if (*end || s.size() > 10)
            return false;
        // "&HFFFF" is -1 as a 16-bit value and "&HFFFFFFFF" -1 as a 32-bit one, as in Basic.
        if (s.size() <= 6)
            out = double(int16_t(uint16_t(v)));
        else
            out = double(int32_t(uint32_t(v)));
        return true;
    }
    // Refuses any character that cannot appear in a decimal number before from_chars runs.
    for (char c : s)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return false;
    const char* first = s.c_str();
    // from_chars does not accept a leading '+', so it is skipped here.
    if (*first == '+')
        ++first;
    double v = 0;
    auto res = std::from_chars(first, s.c_str() + s.size(), v);
    // The whole text must be consumed and the value finite: "1e400" is out of range and "1.5x"
    // leaves characters, so both are refused.
    if (res.ec != std::errc() || res.ptr != s.c_str() + s.size() || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

} // namespace com
