#include "VocaryStd/StudioDialog.h"

#include "VocaryStd/FormText.h"
#include "platform/com/Error.h"
#include "platform/qt/Prompt.h"

namespace VocaryStd {

StudioDialog::StudioDialog(const QString& name, QWidget* parent, const QString& description)
    : QDialog(parent), xTranslator1(this, (description.isEmpty() ? name : description).toStdU16String(),
                                    [this] { TranslateStep(); })
{
    setObjectName(name);
    setModal(true);
}

int StudioDialog::showModal()
{
    return qtp::prompts().ShowModal(*this);
}

void reportError(QWidget* form, const std::exception& error)
{
    try {
        const auto* automation = dynamic_cast<const com::Error*>(&error);
        const std::u16string text = automation ? automation->description() : com::fromUtf8(error.what());
        qtp::prompts().MsgBox(text, qtp::mb::OKOnly | qtp::mb::Critical,
                              form ? form->windowTitle().toStdU16String() : std::u16string());
    } catch (...) {
        // Nothing is left to report to.
    }
}

void StudioDialog::TranslateStep()
{
    TranslateForm(this, translator());
}

} // namespace VocaryStd
