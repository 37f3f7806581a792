// The dictionary control of a host application (class "VocaryX.xDictionary"): one Dictionary inside, every
// member of the dictionary interface forwarded to it and its Update event relayed. The form saves the
// project, the description and the path template with the control, and restoring it loads at once.
#pragma once

#include "VocaryX/Dictionary.h"
#include "VocaryX/ControlPictures.h"
#include "VocaryX/ModuleLock.h"
#include "platform/com/Control.h"

namespace VocaryX {

class xDictionary : public com::Control {
public:
    xDictionary();
    ~xDictionary() override;

    // The three puts mark the control changed, tell the site and ask for a redraw before they forward.
    std::u16string get_ProjectGUID() const { return inner_->get_ProjectGUID(); }
    void put_ProjectGUID(const std::u16string& value);
    std::u16string get_DictionaryFile() const { return inner_->get_DictionaryFile(); }
    void put_DictionaryFile(const std::u16string& value);
    std::u16string get_Description() const { return inner_->get_Description(); }
    void put_Description(const std::u16string& value);

    void Load() { inner_->Load(); }

    std::u16string get_Text(const std::u16string& key, const std::u16string& guid, int32_t langID)
    {
        return inner_->get_Text(key, guid, langID);
    }
    void put_Text(const std::u16string& key, const std::u16string& guid, int32_t langID, const std::u16string& text)
    {
        inner_->put_Text(key, guid, langID, text);
    }

    // Raised whenever the inner dictionary raises its own.
    com::Event<> Update{this, 1};

    // Persistence: ProjectGUID (as stored), Description and DictionaryFile (as stored), each a text record.
    // Restoring loads the dictionary.
    void Load(com::ByteStream& stream) override;
    void Save(com::ByteStream& stream) const override;
    int designBitmap() const override { return 204; }
    std::span<const unsigned char> designPicture() const override { return controlPicture(designBitmap()); }

    const com::MemberTable* members() const override;

private:
    void changed(std::string_view property);

    com::Ref<Dictionary> inner_;
    com::ScopedConnection sink_;
    ModuleReference module_;
};

} // namespace VocaryX
