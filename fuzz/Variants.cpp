// Conversions of variants: a value of each kind (dates, numbers, texts, Booleans, arrays) made from the
// input, then turned into every other kind and compared, as late-bound callers and the rpc peers do.
#include "platform/com/Error.h"
#include "platform/com/Variant.h"

#include <cstring>
#include <vector>

namespace {

com::Variant valueOf(uint8_t kind, std::string_view rest)
{
    double d = 0;
    int32_t i = 0;
    std::memcpy(&d, rest.data(), std::min(rest.size(), sizeof d));
    std::memcpy(&i, rest.data(), std::min(rest.size(), sizeof i));
    switch (kind % 9) {
    case 0:
        return com::Variant(com::fromUtf8(rest));
    case 1:
        return com::Variant(d);
    case 2:
        return com::Variant::date(d);
    case 3:
        return com::Variant(i);
    case 4:
        return com::Variant(int16_t(i));
    case 5:
        return com::Variant(uint8_t(i));
    case 6:
        return com::Variant(i != 0);
    case 7:
        return com::Variant::null();
    default: {
        com::Array items;
        for (char c : rest.substr(0, 8))
            items.emplace_back(int32_t(c));
        return com::Variant(std::move(items));
    }
    }
}

template <class Fn>
void tryIt(Fn&& fn)
{
    try {
        fn();
    } catch (const com::Error&) {
        // A conversion the value does not allow.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    // Whatever the bytes, the decoder makes well-formed UTF-16, which encodes and decodes to itself.
    const std::u16string text = com::fromUtf8(rest);
    if (com::fromUtf8(com::toUtf8(text)) != text)
        __builtin_trap();
    const com::Variant a = valueOf(data[0], rest);
    const com::Variant b = valueOf(data[1], rest.substr(rest.size() / 2));
    for (const com::Variant* v : {&a, &b}) {
        tryIt([&] { v->toString(); });
        tryIt([&] { v->toI4(); });
        tryIt([&] { v->toI2(); });
        tryIt([&] { v->toUI1(); });
        tryIt([&] { v->toR8(); });
        tryIt([&] { v->toBool(); });
    }
    tryIt([&] { (void)(a == b); });
    return 0;
}
