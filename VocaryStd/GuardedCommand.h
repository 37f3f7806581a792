// Runs a command or an event handler of a studio form: an error raised inside it is shown in a message box
// titled with the studio's name and never ends the studio.
#pragma once

#include "VocaryStd/FormText.h"
#include "platform/com/Error.h"
#include "platform/qt/Prompt.h"

#include <exception>

namespace VocaryStd {

template <class Command>
void guardedCommand(com::Object* translator, Command&& command) noexcept
{
    try {
        command();
    } catch (const com::Error& e) {
        MsgBoxT(e.description(), qtp::mb::Critical, u"Vocary Studio", translator);
    } catch (const std::exception& e) {
        MsgBoxT(com::fromUtf8(e.what()), qtp::mb::Critical, u"Vocary Studio", translator);
    }
}

} // namespace VocaryStd
