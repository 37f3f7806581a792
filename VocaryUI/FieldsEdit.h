// What VolumeEdit and ProjectEdit share: three text boxes for the GUID, the name and the description of
// one object, under their labels. Setting a box by code is quiet; each edit of the user raises Change.
// The control never writes into the object: its holder reads the three texts back and stores them.
#pragma once

#include "VocaryUI/TranslatedControl.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Event.h"

#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace VocaryUI {

class FieldsEdit : public TranslatedControl {
    Q_OBJECT
public:
    ~FieldsEdit() override;

    // The locked GUID box can be selected and copied but not edited; the GUID setter still writes it.
    bool get_GUIDLocked() const;
    void put_GUIDLocked(bool value);
    std::u16string get_GUID() const;
    // Stores the value without the blanks before and after it.
    void put_GUID(const std::u16string& value);
    std::u16string get_Description() const;
    void put_Description(const std::u16string& value);

    com::Event<> Change{this, 1};

    QLabel* lblGUID;
    QLineEdit* txtGUID;
    QLabel* lblName;
    QLineEdit* txtName;
    QLabel* lblDescription;
    QPlainTextEdit* txtDescription;

protected:
    // nameProperty: the name under which the name box is announced ("VolumeName", "ProjectName").
    FieldsEdit(const typelib::ClassDef& cls, QWidget* parent, std::string_view nameProperty);

    std::u16string getName() const;
    void putName(const std::u16string& value);
    // Puts the object's GUID, Name and Description (read by name, in this order) through the setters,
    // then translates. No object raises 91.
    void LoadFrom(com::Object* object);

    // Adds GUIDLocked, GUID and Description to a derived control's member table.
    template <class T>
    static com::MemberTableBuilder<T>& addFieldMembers(com::MemberTableBuilder<T>& builder)
    {
        return builder.get("GUIDLocked", static_cast<bool (T::*)() const>(&FieldsEdit::get_GUIDLocked))
            .put("GUIDLocked", static_cast<void (T::*)(bool)>(&FieldsEdit::put_GUIDLocked))
            .get("GUID", static_cast<std::u16string (T::*)() const>(&FieldsEdit::get_GUID))
            .put("GUID", static_cast<void (T::*)(const std::u16string&)>(&FieldsEdit::put_GUID))
            .get("Description", static_cast<std::u16string (T::*)() const>(&FieldsEdit::get_Description))
            .put("Description", static_cast<void (T::*)(const std::u16string&)>(&FieldsEdit::put_Description));
    }

private:
    void boxChanged();

    std::string_view nameProperty_;
    bool quiet_ = false;
};

} // namespace VocaryUI
