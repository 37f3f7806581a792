/*
 * Gives the application object its late-bound member table. The member table sends
 * ApplyVocaryNameSpace through elementArgument and domCall, so a DOM failure reaches a late-bound
 * caller as an automation error.
 */
#include "KelbVocary/KelbVocaryHelper.h"

#include "KelbVocary/DomElement.h"
#include "KelbVocary/KelbXML.h"
#include "KelbVocary/VocaryNamespace.h"
#include "interfaces/KelbVocary.h"

namespace KelbVocary {

void ApplyNameSpace(xml::Element element) { AddNameSpaceAttribute(element, kVocaryPrefix, kVocaryURI); }

void KelbVocaryHelper::ApplyVocaryNameSpace(xml::Element e) const { ApplyNameSpace(e); }

const com::MemberTable* KelbVocaryHelper::members() const
{
    // A function-local static, built on the first call, so every helper instance returns the same
    // table.
    static const com::MemberTable table =
        com::MemberTableBuilder<KelbVocaryHelper>(&tlb::kKelbVocaryHelper)
            .get("SystemLanguages", &KelbVocaryHelper::get_SystemLanguages)
            .method("ApplyVocaryNameSpace",
                    [](KelbVocaryHelper& self, com::Args& a) {
                        // The method yields no value, so the lambda returns an empty variant.
                        // domCall wraps the lambda and turns an xml::Error into the DOM failure
                        // number.
                        return domCall([&] {
                            self.ApplyVocaryNameSpace(elementArgument(a, 0));
                            return com::Variant();
                        });
                    })
            .get("GetVocaryHelper", &KelbVocaryHelper::get_GetVocaryHelper)
            .build();
    return &table;
}

} // namespace KelbVocary
