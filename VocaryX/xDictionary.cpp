/*
 * Wraps a Dictionary as a form control: the three string puts mark the control dirty, notify the
 * site and request a redraw before they forward, while reads go straight through. The inner Update
 * event is relayed through sink_, which is cut before the dictionary is released. Loading replays
 * the stored records through the same puts, clears the dirty flag and then loads the dictionary.
 * Saving writes the same three records in the same order.
 */
#include "VocaryX/xDictionary.h"

#include "VocaryX/ControlExtent.h"
#include "VocaryX/StringRecord.h"
#include "interfaces/VocaryX.h"

namespace VocaryX {

xDictionary::xDictionary() : inner_(com::make<Dictionary>())
{
    setExtent(kControlExtent, kControlExtent);
    // The inner dictionary lives exactly as long as this control, so the sink may hold a plain pointer.
    sink_ = inner_->Update.connect([this] {
        // Holding a reference keeps the control alive until raise returns, even if a handler
        // releases the last outside reference.
        com::Ref<xDictionary> self(this);
        Update.raise();
    });
}

xDictionary::~xDictionary()
{
    // The relay holds a plain this, so it is disconnected first and cannot run once destruction
    // has begun.
    sink_.disconnect();
    inner_.reset();
}

void xDictionary::changed(std::string_view property)
{
    SetDirty(true);
    // The dispatch id is found by name in the interface table, so each caller passes the exact
    // property name.
    notifyChanged(tlb::kIDictionary.find(property)->dispid);
    requestRedraw();
}

void xDictionary::put_ProjectGUID(const std::u16string& value)
{
    changed("ProjectGUID");
    inner_->put_ProjectGUID(value);
}

void xDictionary::put_DictionaryFile(const std::u16string& value)
{
    changed("DictionaryFile");
    inner_->put_DictionaryFile(value);
}

void xDictionary::put_Description(const std::u16string& value)
{
    changed("Description");
    inner_->put_Description(value);
}

void xDictionary::Load(com::ByteStream& stream)
{
    // Records are read in order until the stream gives out; what it lacks stays as a new control has it
    // (null). The dictionary loads whatever the stream held.
    com::Ref<xDictionary> self(this);  // a handler of Update may drop the form's reference
    // The member pointers are in record order, matching Save. A stream with two records sets
    // ProjectGUID and Description and leaves DictionaryFile untouched.
    void (xDictionary::*const puts[])(const std::u16string&) = {
        &xDictionary::put_ProjectGUID, &xDictionary::put_Description, &xDictionary::put_DictionaryFile};
    for (auto put : puts) {
        StoredText text;
        const RecordRead read = readStringRecord(stream, text);
        if (read == RecordRead::End)
            break;
        if (read == RecordRead::Text && text)
            (this->*put)(*text);
    }
    // Each replayed put marked the control dirty, so the restored state is declared clean only
    // afterwards.
    SetDirty(false);
    inner_->Load();
}

void xDictionary::Save(com::ByteStream& stream) const
{
    writeStringRecord(stream, inner_->storedProjectGUID());
    writeStringRecord(stream, inner_->storedDescription());
    writeStringRecord(stream, inner_->storedDictionaryFile());
}

const com::MemberTable* xDictionary::members() const
{
    static const com::MemberTable table = com::MemberTableBuilder<xDictionary>(&tlb::kIDictionary)
                                              .get("ProjectGUID", &xDictionary::get_ProjectGUID)
                                              .put("ProjectGUID", &xDictionary::put_ProjectGUID)
                                              .get("DictionaryFile", &xDictionary::get_DictionaryFile)
                                              .put("DictionaryFile", &xDictionary::put_DictionaryFile)
                                              .method("Load", [](xDictionary& self, com::Args& args) {
                                                  // Load takes no arguments when called from script,
                                                  // and any argument raises the error.
                                                  if (!args.empty())
                                                      com::raise(com::err::WrongArgCount,
                                                                 u"Wrong number of arguments or invalid "
                                                                 u"property assignment");
                                                  self.Load();
                                                  return com::Variant();
                                              })
                                              .get("Description", &xDictionary::get_Description)
                                              .put("Description", &xDictionary::put_Description)
                                              .get("Text", &xDictionary::get_Text)
                                              .put("Text", &xDictionary::put_Text)
                                              .build();
    return &table;
}

} // namespace VocaryX
