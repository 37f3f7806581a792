/*
 * Creates the form's translator control, sites it on the form as xTranslator1, binds it to the
 * studio volume and the given description, and keeps the connection that runs the translation step
 * on each Translate event.
 */
#include "VocaryStd/FormTranslator.h"

#include "VocaryStd/Studio.h"
#include "platform/qt/ControlSiteWidget.h"

namespace VocaryStd {

FormTranslator::FormTranslator(QWidget* form, const std::u16string& description, std::function<void()> translationStep)
    : control_(com::make<VocaryX::xTranslator>())
{
    auto* site = new qtp::ControlSiteWidget(form);
    site->setObjectName(QStringLiteral("xTranslator1"));
    site->setControl(control_);
    control_->put_VolumeGUID(kStudioVolume);
    control_->put_Description(description);
    translate_ = control_->Translate.connect(std::move(translationStep));
}

} // namespace VocaryStd
