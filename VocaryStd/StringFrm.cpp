/*
 * Hosts a text editor that fills the pane. The selected string and language are passed straight to
 * it. It starts empty, with the studio's shared locked-language list, and a right click over it
 * pops up the pane's band.
 */
#include "VocaryStd/StringFrm.h"

#include "VocaryStd/Studio.h"
#include "VocaryUI/VocaryTextEdit.h"
#include "common/KelbWin/KelbWin.h"
#include "platform/com/Control.h"

namespace VocaryStd {

StringFrm::StringFrm() : PaneFrm(QStringLiteral("StringFrm")), Editor(new VocaryUI::VocaryTextEdit(this))
{
    Editor->setObjectName(QStringLiteral("Editor"));
    com::ByteStream designed;
    Editor->Load(designed);
    rightMouse_ = Editor->RMouse.connect([this] { popUpBand(QStringLiteral("Blank")); });

    Editor->putref_LockList(LanguageLockList());
    Editor->putref_VocaryString(nullptr);
    finishLoad();
}

StringFrm::~StringFrm() = default;

com::Ref<VocarySrv::TranslateString> StringFrm::get_SelectedString() const
{
    return Editor->get_VocaryString();
}

void StringFrm::putref_SelectedString(const com::Ref<VocarySrv::TranslateString>& str)
{
    Editor->putref_VocaryString(str);
}

void StringFrm::putref_SelectedLanguage(const com::Ref<KelbVocary::Language>& l)
{
    Editor->putref_SelectedLanguage(l);
}

void StringFrm::ResizeHandling()
{
    // The client size arrives in twips; both sides are clamped at zero so setGeometry never gets a
    // negative width or height.
    const KelbWin::Point size = KelbWin::TwipsToPixels(KelbWin::GetClientSizeTwips(this));
    Editor->setGeometry(0, 0, std::max(0, size.x), std::max(0, size.y));
}

} // namespace VocaryStd
