/*
 * Helpers that translate a form's texts and show message, input and error boxes through the prompt
 * service. Texts are looked up by their English wording through VocaryXWrapper::Find; the error
 * helpers swallow anything the message box raises, so they can run inside guarded, which is
 * noexcept.
 */
#include "VocaryStd/FormText.h"

#include "VocaryStd/MainFrm.h"
#include "VocaryStd/Studio.h"
#include "common/VocaryXWrapper/VocaryXWrapper.h"
#include "platform/com/Error.h"
#include "platform/qt/Prompt.h"

#include <QWidget>

namespace VocaryStd {

namespace {

// The prompt's text through Find whatever it returned: a fall-back text is better than none.
std::u16string lookedUp(const std::u16string& text, com::Object* translator)
{
    std::u16string found;
    // Find's return value is ignored: found holds whatever Find wrote, fall-back text included.
    VocaryXWrapper::Find(translator, text, found);
    return found;
}

} // namespace

void TranslateForm(QWidget* form, com::Object* translator)
{
    std::u16string caption;
    // The caption changes only when "<form name>.Caption" is found; otherwise the title stays.
    if (VocaryXWrapper::Find(translator, form->objectName().toStdU16String() + u".Caption", caption))
        form->setWindowTitle(QString::fromStdU16String(caption));
    VocaryXWrapper::TranslateControls(form, translator, TranslateToolTips());
}

int MsgBoxT(const std::u16string& prompt, int buttons, const std::u16string& title, com::Object* translator)
{
    // Without a translator the texts are shown as given, with no lookup.
    if (!translator)
        return qtp::prompts().MsgBox(prompt, buttons, title);
    return qtp::prompts().MsgBox(lookedUp(prompt, translator), buttons, lookedUp(title, translator));
}

std::u16string InputBoxT(const std::u16string& prompt, const std::u16string& title, const std::u16string& defaultText,
                         com::Object* translator)
{
    if (!translator)
        return qtp::prompts().InputBox(prompt, title, defaultText);
    return qtp::prompts().InputBox(lookedUp(prompt, translator), lookedUp(title, translator), defaultText);
}

void reportError(QWidget* form, const std::exception& error)
{
    try {
        // A null form gives an empty title.
        qtp::prompts().MsgBox(com::descriptionOf(error), qtp::mb::OKOnly | qtp::mb::Critical,
                              form ? form->windowTitle().toStdU16String() : std::u16string());
    } catch (...) {
        // Nothing is left to report to.
    }
}

void ReportFailure(QWidget* form, const std::u16string& text, const std::u16string& name, const std::u16string& reason,
                   com::Object* translator)
{
    try {
        std::u16string message = lookedUp(text, translator);
        // The search resumes after the inserted name, so a name containing "%1" is not expanded
        // again: "Could not open %1." with name "a.vbk" gives "Could not open a.vbk."
        for (size_t at = message.find(u"%1"); at != std::u16string::npos; at = message.find(u"%1", at + name.size()))
            message.replace(at, 2, name);
        if (!reason.empty())
            message += u"\n\n" + reason;
        qtp::prompts().MsgBox(message, qtp::mb::OKOnly | qtp::mb::Critical,
                              form ? form->windowTitle().toStdU16String() : std::u16string());
    } catch (...) {
        // Nothing is left to report to.
    }
}

void ReportFailure(QWidget* form, const std::u16string& text, const std::u16string& name, const std::exception& error,
                   com::Object* translator)
{
    ReportFailure(form, text, name, com::descriptionOf(error), translator);
}

std::u16string TranslateStudioText(const std::u16string& text)
{
    MainFrm* main = mainForm();
    // Without a main form the text comes back unchanged.
    return main ? VocaryXWrapper::TranslateText(text, main->translator()) : text;
}

} // namespace VocaryStd
