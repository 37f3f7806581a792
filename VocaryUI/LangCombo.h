// LangCombo: an image combo with one entry per language of the bound set, in the set's order; choosing an
// entry (a click, or Alt with a digit from 1 to 9 for the language at that position) raises
// SelectLanguage. The combo follows the set's insertions and removals.
#pragma once

#include "KelbVocary/Language.h"
#include "KelbVocary/Languages.h"
#include "VocaryUI/ComboControl.h"
#include "platform/com/Event.h"

namespace VocaryUI {

class LangCombo : public ComboControl {
    Q_OBJECT
public:
    explicit LangCombo(QWidget* parent = nullptr);
    ~LangCombo() override;

    com::Ref<KelbVocary::Languages> get_Languages() const { return oLanguages; }
    void putref_Languages(const com::Ref<KelbVocary::Languages>& languages);
    com::Ref<KelbVocary::Language> get_SelectedLanguage() const;
    // Null clears the selection silently; a language selects its entry (35601 when there is none) and
    // raises SelectLanguage with it.
    void putref_SelectedLanguage(const com::Ref<KelbVocary::Language>& l);
    void Load();
    // The control's property-bag load, as a form loads it.
    using UserControl::Load;

    com::Event<com::Ref<KelbVocary::Language>> SelectLanguage{this, 1};

    const com::MemberTable* members() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Combo_Click();
    void Combo_AltDigit(int digit);
    void oLanguages_LanguageChanged(const com::Ref<KelbVocary::Language>& l, const std::u16string& method);
    void format(int index, const com::Ref<KelbVocary::Language>& l);

    com::Ref<KelbVocary::Languages> oLanguages;
    com::ScopedConnection languageChanged_;
};

} // namespace VocaryUI
