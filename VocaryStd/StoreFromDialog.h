// The store step that the new-volume and new-project dialogs share: the dialog's fields go into the object,
// which is then updated when stored and inserted otherwise. When the database refuses, the user is told why
// and the object takes back what it held, so that the dialog can be corrected and tried again.
#pragma once

#include "VocaryStd/FormText.h"

#include <exception>
#include <string>

namespace VocaryStd {

// object: a Volume or a Project. writeFields copies the dialog's fields into it and gives false (after
// saying why) when it refused one. failure is the message (a translation key, "%1" for the object's name)
// shown over the database's reason. True when stored.
template <class Object, class WriteFields>
bool storeFromDialog(QWidget* form, Object& object, WriteFields&& writeFields, const std::u16string& failure,
                     com::Object* translator)
{
    const std::u16string name = object.get_Name();
    const std::u16string description = object.get_Description();
    const std::u16string guid = object.get_GUID();
    const auto takeBack = [&] {
        object.put_Description(description);
        object.put_Name(name);
        object.put_GUID(guid);  // ignored once the object is stored
    };
    if (!writeFields())
        return false;
    bool stored = false;
    try {
        stored = object.get_Valid() ? object.Update() : object.Insert();
    } catch (const std::exception&) {
        takeBack();
        throw;
    }
    if (stored)
        return true;
    ReportFailure(form, failure, object.get_Name(), object.failure(), translator);
    takeBack();
    return false;
}

} // namespace VocaryStd
