// One source string of a volume: its native string (the key under which hosts look the text up) and its
// texts in every language of the volume.
#pragma once

#include "KelbVocary/VocaryOwner.h"
#include "KelbVocary/VocaryText.h"
#include "VocarySrv/ServiceObject.h"
#include "interfaces/VocarySrv.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Event.h"
#include "platform/xml/Element.h"

#include <string>

namespace VocarySrv {

class TranslationTable;

class TranslateString : public ServiceObject, private KelbVocary::TextHolder {
public:
    TranslateString();
    ~TranslateString() override;

    // The string has no id of its own: it reports its text's.
    std::u16string get_UniqueID() const { return text_->get_UniqueID(); }
    com::Ref<KelbVocary::VocaryText> get_VocaryText() const { return text_; }
    // The same, without a reference count, for the library's own walks; a string always has its text.
    const KelbVocary::VocaryText& text() const { return *text_; }
    // The member that holds it, for walks that ask for the memory they will read before they read it.
    const com::Ref<KelbVocary::VocaryText>& textLink() const { return text_; }
    std::u16string get_NativeString() const { return nativeString_; }
    // The same, without a copy, for the library's own walks over many strings.
    const std::u16string& nativeString() const { return nativeString_; }
    // Outside a table the value is stored as given. In a table a change of letter case alone, or a value
    // that another string of the table has (in any letter case), is silently not applied; otherwise the
    // string moves to the end of the table and announces "UPDATE".
    void put_NativeString(const std::u16string& value);

    // Inside the library.
    com::Ref<TranslationTable> table() const { return table_.lock(); }
    void SetTable(TranslationTable* table);
    // Raises Changed(method) and then the table's Changed(this, method).
    void RaiseChanged(const std::u16string& method);
    // Writes the native string and the texts onto element.
    void TransformNode(const xml::Element& element) const;
    // Reads them from element, binding the texts to owner first (when there is one). A text in a language
    // the owner lacks, or one whose language cannot be read, is skipped and the rest is still read.
    void TransformFromNode(const xml::Element& element, const com::Ref<KelbVocary::VocaryOwner>& owner);

    com::Event<std::u16string> Changed{this, tlb::TranslateStringEvent::Changed};

    const com::MemberTable* members() const override;

private:
    // A change of the string's text is the string's change ("UPDATE").
    void textChanged() override;

    std::u16string nativeString_;
    com::Ref<KelbVocary::VocaryText> text_;
    com::WeakRef<TranslationTable> table_;
};

} // namespace VocarySrv
