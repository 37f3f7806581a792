/*
 * Wraps a Translator as a form control, forwarding its members and relaying its Translate event
 * through sink_. Setting VolumeGUID forwards first, then marks the control dirty, notifies the
 * site by dispatch id and requests a redraw. Load and Save handle two text records, the volume and
 * then the description, and loading clears the dirty flag.
 */
#include "VocaryX/xTranslator.h"

#include "VocaryX/ControlExtent.h"
#include "VocaryX/StringRecord.h"
#include "interfaces/VocaryX.h"

namespace VocaryX {

xTranslator::xTranslator() : inner_(com::make<Translator>())
{
    setExtent(kControlExtent, kControlExtent);
    // The inner translator lives exactly as long as this control, so the sink may hold a plain pointer.
    sink_ = inner_->Translate.connect([this] {
        // The reference keeps the control alive while Translate handlers run.
        com::Ref<xTranslator> self(this);
        Translate.raise();
    });
}

xTranslator::~xTranslator()
{
    // The relay holds a plain this, so it is cut before the translator is released.
    sink_.disconnect();
    inner_.reset();
}

void xTranslator::put_VolumeGUID(const std::u16string& value)
{
    inner_->put_VolumeGUID(value);
    SetDirty(true);
    notifyChanged(tlb::kITranslator.find("VolumeGUID")->dispid);
    requestRedraw();
}

void xTranslator::Load(com::ByteStream& stream)
{
    // A record that cannot be read leaves its property as a new control has it (null).
    StoredText volume;
    StoredText description;
    RecordRead read = readStringRecord(stream, volume);
    if (read == RecordRead::Text && volume)
        put_VolumeGUID(*volume);
    // The description is read only if the first read did not reach the end, so an empty stream
    // leaves both properties null.
    if (read != RecordRead::End && readStringRecord(stream, description) == RecordRead::Text && description)
        put_Description(*description);
    // Clears the dirty mark that the replayed puts set.
    SetDirty(false);
}

void xTranslator::Save(com::ByteStream& stream) const
{
    // The stored values are written in the order Load reads them.
    writeStringRecord(stream, inner_->storedVolumeGUID());
    writeStringRecord(stream, inner_->storedDescription());
}

const com::MemberTable* xTranslator::members() const
{
    static const com::MemberTable table =
        com::MemberTableBuilder<xTranslator>(&tlb::kITranslator)
            .get("Text", &xTranslator::get_Text)
            .get("VolumeGUID", &xTranslator::get_VolumeGUID)
            .put("VolumeGUID", &xTranslator::put_VolumeGUID)
            .get("Description", &xTranslator::get_Description)
            .put("Description", &xTranslator::put_Description)
            .get("LangID", &xTranslator::get_LangID)
            .put("LangID", &xTranslator::put_LangID)
            .method("RegisterMenu", &xTranslator::RegisterMenu)
            .method("UnregisterMenu", &xTranslator::UnregisterMenu)
            .method("TranslateMenu", &xTranslator::TranslateMenu)
            .method("RegisterWindow", &xTranslator::RegisterWindow)
            .method("UnregisterWindow", &xTranslator::UnregisterWindow)
            .method("TranslateWindow", &xTranslator::TranslateWindow)
            .method("TranslateAllMenu", &xTranslator::TranslateAllMenu)
            .method("TranslateAllWindow", &xTranslator::TranslateAllWindow)
            .method("Find",
                    [](xTranslator& self, com::Args& args) {
                        // The inner translator's own late-bound Find fills the by-reference value.
                        return com::invoke(*self.inner_, tlb::kITranslator.find("Find")->dispid, typelib::Method,
                                           args);
                    })
            .build();
    // The table is built once on first use and shared by every instance.
    return &table;
}

} // namespace VocaryX
