// VocaryTextEdit: the texts of one string, language by language. The label shows the string's native text,
// the language picker holds the string's languages, and the text box shows the text of the chosen language;
// what the user types there is written straight into the string. The languages of the lock list are shown
// read-only. The language chosen last is chosen again for the next string that has it; Alt with a digit n
// in the text box chooses the n-th language.
#pragma once

#include "KelbVocary/Language.h"
#include "KelbVocary/Languages.h"
#include "VocaryUI/LangCombo.h"
#include "VocaryUI/UserControl.h"
#include "VocarySrv/TranslateString.h"
#include "VocarySrv/TranslationTable.h"
#include "platform/com/Event.h"

#include <QLabel>
#include <QTextEdit>

namespace VocaryUI {

class VocaryTextEdit : public UserControl {
    Q_OBJECT
public:
    explicit VocaryTextEdit(QWidget* parent = nullptr);
    ~VocaryTextEdit() override;

    com::Ref<KelbVocary::Languages> get_LockList() const { return oLockList; }
    // Takes effect at the next choice of a language.
    void putref_LockList(const com::Ref<KelbVocary::Languages>& list);
    // Chooses the string's language with l's key; nothing without a string or when its set lacks it.
    void putref_SelectedLanguage(const com::Ref<KelbVocary::Language>& l);
    com::Ref<VocarySrv::TranslateString> get_VocaryString() const { return oString; }
    // Shows another string (the string shown already changes nothing); null empties and disables the editor.
    void putref_VocaryString(const com::Ref<VocarySrv::TranslateString>& str);
    void Load();
    // The control's property-bag load, as a form loads it.
    using UserControl::Load;

    com::Event<> RMouse{this, 1};

    QLabel* lDescription;
    LangCombo* Combo;
    QTextEdit* MLineText;

    const com::MemberTable* members() const override;

protected:
    void ReadProperties(const PropertyBag& bag) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Combo_SelectLanguage(const com::Ref<KelbVocary::Language>& l);
    void MLineText_Change();
    void MLineText_AltDigit(int digit);
    void oString_Changed(const std::u16string& method);
    void setDescription(const std::u16string& text);
    void setBoxText(const std::u16string& text);

    com::Ref<VocarySrv::TranslateString> oString;
    com::Ref<KelbVocary::Languages> oLockList;
    com::ScopedConnection stringChanged_;
    com::ScopedConnection languagePicked_;
    std::u16string lastLanguageKey_;
    bool loading_ = false;
};

} // namespace VocaryUI
