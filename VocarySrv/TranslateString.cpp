#include "VocarySrv/TranslateString.h"

#include "KelbVocary/Languages.h"
#include "KelbVocary/VocaryNamespace.h"
#include "VocarySrv/ServiceDocument.h"
#include "VocarySrv/TranslationTable.h"
#include "platform/com/Variant.h"

#include <cmath>
#include <limits>
#include <optional>

namespace VocarySrv {

namespace {

constexpr std::u16string_view kNativeStringAttribute = u"NativeString";

// The language id of a text element, read as automation reads a number; nothing when it is not one.
std::optional<int32_t> langIDOf(const xml::Element& element)
{
    std::optional<std::u16string> text = attributeText(element, KelbVocary::kLangIDAttribute);
    double value = 0;
    if (!text || !com::parseNumber(*text, value) || !std::isfinite(value))
        return std::nullopt;
    value = std::nearbyint(value);
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return int32_t(value);
}

} // namespace

TranslateString::TranslateString() : text_(com::make<KelbVocary::VocaryText>())
{
    text_->SetHolder(this);
}

TranslateString::~TranslateString()
{
    // The text may outlive the string (a caller holds it): it must not call a string that is gone.
    text_->SetHolder(nullptr);
}

void TranslateString::textChanged()
{
    RaiseChanged(u"UPDATE");
}

void TranslateString::SetTable(TranslationTable* table)
{
    table_ = com::WeakRef<TranslationTable>(table);
}

void TranslateString::put_NativeString(const std::u16string& value)
{
    com::Ref<TranslationTable> table = table_.lock();
    if (!table) {
        nativeString_ = value;
        return;
    }
    if (nativeKey(value) == nativeKey(nativeString_) || table->hasKey(value))
        return;
    com::Ref<TranslateString> self(this);
    std::u16string old = std::move(nativeString_);
    nativeString_ = value;
    table->rekey(self, old, value);
    RaiseChanged(u"UPDATE");
}

void TranslateString::RaiseChanged(const std::u16string& method)
{
    com::Ref<TranslateString> self(this);
    Changed.raise(method);
    if (com::Ref<TranslationTable> table = table_.lock())
        table->RaiseChanged(self, method);
}

void TranslateString::TransformNode(const xml::Element& element) const
{
    setAttribute(element, kNativeStringAttribute, nativeString_);
    text_->TransformNode(element);
}

void TranslateString::TransformFromNode(const xml::Element& element,
                                        const com::Ref<KelbVocary::VocaryOwner>& owner)
{
    if (owner)
        text_->putref_VocaryOwner(owner);
    std::optional<std::u16string> native = attributeText(element, kNativeStringAttribute);
    if (!native)
        return;
    nativeString_ = std::move(*native);
    // A volume may have lost a language since its strings were stored: that language's texts are left
    // behind, and everything else is still read, so that the next save writes the table back whole.
    com::Ref<KelbVocary::Languages> languages = text_->get_Languages();
    for (const xml::Element& textElement : element.selectNodes(KelbVocary::kTextElement)) {
        std::optional<int32_t> langID = langIDOf(textElement);
        if (!langID || !languages->ItemByID(*langID))
            continue;
        text_->put_Text(com::Variant(*langID), textElement.get_text());
    }
}

const com::MemberTable* TranslateString::members() const
{
    static const com::MemberTable table = com::MemberTableBuilder<TranslateString>(&tlb::kTranslateString)
                                              .get("UniqueID", &TranslateString::get_UniqueID)
                                              .get("VocaryText", &TranslateString::get_VocaryText)
                                              .get("NativeString", &TranslateString::get_NativeString)
                                              .put("NativeString", &TranslateString::put_NativeString)
                                              .build();
    return &table;
}

} // namespace VocarySrv
