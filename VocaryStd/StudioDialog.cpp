/*
 * Builds a modal dialog whose translator is described by description, or by name when that is
 * empty. The translator calls the virtual TranslateStep, so a derived form's override also runs on
 * each language switch.
 */
#include "VocaryStd/StudioDialog.h"

#include "VocaryStd/FormText.h"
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

void StudioDialog::TranslateStep()
{
    TranslateForm(this, translator());
}

} // namespace VocaryStd
