/*
 * Builds the automation member table of Language. LangID, NativeName and Name each get a reading
 * and a writing accessor, all described by the ILanguage type description.
 */
#include "VocaryX/Language.h"

#include "interfaces/VocaryX.h"

namespace VocaryX {

const com::MemberTable* Language::members() const
{
    // A function-local static, so the table is built on the first call and every Language object
    // shares it.
    static const com::MemberTable table = com::MemberTableBuilder<Language>(&tlb::kILanguage)
                                              .get("LangID", &Language::get_LangID)
                                              .put("LangID", &Language::put_LangID)
                                              .get("NativeName", &Language::get_NativeName)
                                              .put("NativeName", &Language::put_NativeName)
                                              .get("Name", &Language::get_Name)
                                              .put("Name", &Language::put_Name)
                                              .build();
    return &table;
}

} // namespace VocaryX
