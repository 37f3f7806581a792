// The string pane of the studio, docked in the main window's band "String": the string selected last in
// any string window, in every language, through a text editor; the languages of the studio's locked-language
// list are shown read-only.
#pragma once

#include "KelbVocary/Language.h"
#include "VocaryStd/PaneFrm.h"
#include "VocarySrv/TranslateString.h"
#include "VocarySrv/TranslationTable.h"
#include "platform/com/Event.h"

namespace VocaryUI {
class VocaryTextEdit;
}

namespace VocaryStd {

class StringFrm : public PaneFrm {
    Q_OBJECT
public:
    StringFrm();
    ~StringFrm() override;

    com::Ref<VocarySrv::TranslateString> get_SelectedString() const;
    // Shows that string; null empties the editor.
    void putref_SelectedString(const com::Ref<VocarySrv::TranslateString>& str);
    void putref_SelectedLanguage(const com::Ref<KelbVocary::Language>& l);

    VocaryUI::VocaryTextEdit* editor() const { return Editor; }

    void ResizeHandling() override;

private:
    VocaryUI::VocaryTextEdit* Editor;
    com::ScopedConnection rightMouse_;
};

} // namespace VocaryStd
