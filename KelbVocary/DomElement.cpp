/*
 * Turns one late-bound argument into a DOM element. An absent or object-less argument gives a null
 * element. An object that is not a DomElement raises a type mismatch.
 */
#include "KelbVocary/DomElement.h"

namespace KelbVocary {

xml::Element elementArgument(const com::Args& args, size_t i)
{
    if (i >= args.size() || args[i].isMissing())
        return {};
    com::Ref<com::Object> object = args[i].toObject();
    if (!object)
        return {};
    auto dom = com::cast<DomElement>(object);
    if (!dom)
        com::raise(com::err::TypeMismatch, u"Type mismatch");
    return dom->element();
}

} // namespace KelbVocary
