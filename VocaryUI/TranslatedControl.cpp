/*
 * Sets up a control that translates itself. The constructor puts the translator in a child control
 * site, binds it to the studio volume under the class name and routes each Translate event to
 * TranslateStep. Text and TranslateText forward to that translator.
 */
#include "VocaryUI/TranslatedControl.h"

#include "common/VocaryXWrapper/VocaryXWrapper.h"
#include "interfaces/VocaryUI.h"
#include "platform/qt/ControlSiteWidget.h"

namespace VocaryUI {

TranslatedControl::TranslatedControl(const typelib::ClassDef& cls, QWidget* parent)
    : UserControl(cls, parent), xTranslator1(com::make<VocaryX::xTranslator>())
{
    setProperty(VocaryXWrapper::kOwnTranslation, true);
    auto* site = new qtp::ControlSiteWidget(this);
    site->setObjectName(QStringLiteral("xTranslator1"));
    site->setControl(xTranslator1);
    xTranslator1->put_VolumeGUID(kStudioVolume);
    xTranslator1->put_Description(com::fromUtf8(cls.name));
    // Clears the dirty flag after the two puts above.
    xTranslator1->SetDirty(false);
    // The connection is kept in translate_ so that the destructor can cut it.
    translate_ = xTranslator1->Translate.connect([this] { guarded([this] { TranslateStep(); }); });
}

TranslatedControl::~TranslatedControl()
{
    // Disconnects first, so that no Translate reaches TranslateStep while the control is being
    // torn down.
    translate_.disconnect();
}

void TranslatedControl::TranslateStep()
{
    VocaryXWrapper::TranslateControls(this, xTranslator1.get(), false);
}

std::u16string TranslatedControl::Text(const std::u16string& key) const
{
    return xTranslator1->get_Text(key);
}

std::u16string TranslatedControl::TranslateText(const std::u16string& text) const
{
    return VocaryXWrapper::TranslateText(text, xTranslator1.get());
}

} // namespace VocaryUI
