// A DOM element carried in a variant, so that late-bound callers can hand elements to TransformNode and
// TransformFromNode. Typed C++ callers pass xml::Element directly.
#pragma once

#include "platform/com/Dispatch.h"
#include "platform/com/Object.h"
#include "platform/xml/Element.h"
#include "platform/xml/Error.h"

#include <utility>

namespace KelbVocary {

class DomElement : public com::Object {
public:
    explicit DomElement(xml::Element element) : element_(std::move(element)) {}
    xml::Element element() const { return element_; }

private:
    xml::Element element_;
};

// The element of argument i: a null element when the argument is missing, Empty, Null or Nothing; raises 13
// when it holds anything but a DomElement.
xml::Element elementArgument(const com::Args& args, size_t i);

// The number a late-bound caller sees when the DOM refuses a call.
inline constexpr int32_t DomFailure = int32_t(0x80004005);

// Runs fn for a late-bound caller, turning a DOM failure into an automation error.
template <class Fn>
com::Variant domCall(Fn&& fn)
{
    try {
        return com::Variant(fn());
    } catch (const xml::Error& e) {
        com::raise(DomFailure, com::fromUtf8(e.what()));
    }
}

} // namespace KelbVocary
