// Test helper: the number of the com::Error that a call raises, or 0 when it raises none.
#pragma once

#include "platform/com/Error.h"

namespace com::testing {

template <class Fn>
int32_t errorOf(Fn&& fn)
{
    try {
        fn();
    } catch (const com::Error& e) {
        return e.number();
    }
    return 0;
}

} // namespace com::testing
