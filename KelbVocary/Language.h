// A language of the catalogue as the text objects handle it: its catalogue entry plus the set it belongs to,
// its position there, a default flag and one data value (in a multilingual text, the text of the language).
#pragma once

#include "KelbVocary/LangStubs.h"
#include "KelbVocary/LiveObjects.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Object.h"
#include "platform/com/Variant.h"
#include "platform/xml/Element.h"

#include <cstdint>
#include <string>

namespace KelbVocary {

class Languages;

class Language : public com::Object {
public:
    Language() = default;
    ~Language() override;

    // Takes l's catalogue entry and data value (an object by reference); with withDefault also its default
    // flag, through put_Default. Index and set stay. Raises no data notification.
    void Assign(const com::Ref<Language>& l, bool withDefault);
    uint8_t get_Index() const { return index_; }
    // A language with the same entry and default flag, in no set; the data value only with withData.
    com::Ref<Language> Clone(bool withData = false) const;
    com::Ref<Languages> get_Languages() const;
    bool get_Default() const { return default_; }
    // In a set, true makes this member the set's default (clearing the previous default's flag and raising
    // the set's DefaultChanged when the default changes); false clears the flag only.
    void put_Default(bool value);

    // Catalogue properties; each raises 91 while the language has no catalogue entry.
    std::u16string get_ID() const { return stub().ID; }
    int32_t get_LangID() const { return stub().LangID; }
    std::u16string get_CodePage() const { return stub().CodePage; }
    std::u16string get_Name() const { return stub().LangName; }
    std::u16string get_NativeName() const { return stub().NativeName; }
    std::u16string get_Alias() const { return stub().Alias; }
    bool get_RightToLeft() const { return stub().RightToLeft; }
    std::u16string get_Key() const { return stub().Key; }

    // Writes the attributes "LangID" and, when the default flag is set, "Default" = "True" onto n.
    // DOM failures reach the caller.
    bool TransformNode(xml::Element n) const;
    // Reads them back; false for a missing or unknown id or a "Default" that is no Boolean.
    bool TransformFromNode(xml::Element n);

    // Inside the library.
    void SetStub(StubRef stub) { stub_ = std::move(stub); }
    const StubRef& GetStub() const { return stub_; }
    bool hasStub() const { return stub_ != nullptr; }
    void SetIndex(uint8_t index) { index_ = index; }
    void SetLanguages(Languages* set);
    void SetDefaultFlag(bool value) { default_ = value; }
    const com::Variant& GetData() const { return data_; }
    // Store the data value and tell the set, which raises its DataChanged.
    void LetData(const com::Variant& value);
    void SetData(com::Ref<com::Object> object);

    const com::MemberTable* members() const override;

private:
    const LangStub& stub() const;
    void notifyData();

    com::WeakRef<Languages> set_;
    StubRef stub_;
    uint8_t index_ = 0;
    bool default_ = false;
    com::Variant data_;
    LiveObject live_;
};

} // namespace KelbVocary
