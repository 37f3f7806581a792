// The studio's own part of form translation: a form's caption and controls, and message and input boxes
// whose English prompt and title are looked up as keys (the found text, a fall-back from another section,
// or the English text itself).
#pragma once

#include <exception>
#include <string>

class QWidget;

namespace com {
class Object;
}

namespace VocaryStd {

// "<form name>.Caption" into the form's caption, then every control of the form (tool tips too while the
// main window's translation step runs).
void TranslateForm(QWidget* form, com::Object* translator);

// A message box through the prompt service; translator may be null (the texts are shown as given).
int MsgBoxT(const std::u16string& prompt, int buttons, const std::u16string& title, com::Object* translator);
// An input box through the prompt service; "" on Cancel.
std::u16string InputBoxT(const std::u16string& prompt, const std::u16string& title, const std::u16string& defaultText,
                         com::Object* translator);

// Runs a handler of a form's control: an error it raises is shown in a message box (titled with the form's
// caption) instead of ending the studio.
void reportError(QWidget* form, const std::exception& error);
template <class Handler>
void guarded(QWidget* form, Handler&& handler) noexcept
{
    try {
        handler();
    } catch (const std::exception& e) {
        reportError(form, e);
    }
}

// Tells the user what could not be done, in a message box titled with the form's caption: text is the
// English message, itself the translation key, in which "%1" stands for the name of what failed (filled in
// after the translation, so that each language puts the name where its sentence wants it); the reason
// follows on a line of its own for whoever looks further.
void ReportFailure(QWidget* form, const std::u16string& text, const std::u16string& name, const std::u16string& reason,
                   com::Object* translator);
void ReportFailure(QWidget* form, const std::u16string& text, const std::u16string& name, const std::exception& error,
                   com::Object* translator);

// A text looked up through the main window's translator (the text itself while there is none).
std::u16string TranslateStudioText(const std::u16string& text);

} // namespace VocaryStd
