// The library's application object: the thread's set of all catalogue languages and the namespace
// declaration that every document holding text objects carries on its root.
#pragma once

#include "KelbVocary/Languages.h"
#include "KelbVocary/LiveObjects.h"
#include "KelbVocary/ThreadState.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Object.h"
#include "platform/xml/Element.h"

namespace KelbVocary {

class KelbVocaryHelper : public com::Object {
public:
    com::Ref<Languages> get_SystemLanguages() const { return SystemLanguages(); }
    // Puts the declaration xmlns:VOCARY="urn:quorvane:kelbvocary" on e. DOM failures reach the caller.
    void ApplyVocaryNameSpace(xml::Element e) const;
    com::Ref<KelbVocaryHelper> get_GetVocaryHelper() const { return GetVocaryHelper(); }

    const com::MemberTable* members() const override;

private:
    LiveObject live_;
};

// The same declaration, for code inside the library.
void ApplyNameSpace(xml::Element element);

} // namespace KelbVocary
