/*
 * Fills an image combo from the bound language set and turns the user's choices into
 * SelectLanguage events. putref_Languages moves the LanguageChanged connection to the new set and
 * reloads. Load rebuilds every entry from the set and tags each with its language, so
 * get_SelectedLanguage reads the language straight back from the selected tag. The change handler
 * keeps the entries in step with inserts and deletes in the set. Clicks and Alt with a digit, the
 * latter caught by an event filter on the combo, both end in SelectLanguage.
 */
#include "VocaryUI/LangCombo.h"

#include "VocaryUI/StartUp.h"
#include "interfaces/VocaryUI.h"

#include <QKeyEvent>

namespace VocaryUI {

LangCombo::LangCombo(QWidget* parent) : ComboControl(tlb::classNamed("LangCombo"), parent)
{
    connect(Combo, &ImageCombo::Click, this, [this] { guarded([this] { Combo_Click(); }); });
    // The filter sees the combo's key presses before the combo does, so Alt with a digit can be
    // taken in eventFilter.
    Combo->installEventFilter(this);
}

LangCombo::~LangCombo() = default;

void LangCombo::putref_Languages(const com::Ref<KelbVocary::Languages>& languages)
{
    // The old connection is dropped first, so a replaced set no longer reaches this control; with
    // a null set no connection is made and Load leaves the combo empty.
    languageChanged_.disconnect();
    oLanguages = languages;
    if (oLanguages)
        languageChanged_ = oLanguages->LanguageChanged.connect(
            [this](com::Ref<KelbVocary::Language> l, std::u16string method) {
                guarded([&] { oLanguages_LanguageChanged(l, method); });
            });
    Load();
}

com::Ref<KelbVocary::Language> LangCombo::get_SelectedLanguage() const
{
    // The tag written in Load or on insert holds the language itself, so no lookup in the set is
    // needed.
    return selectedTag().toObjectOf<KelbVocary::Language>();
}

void LangCombo::putref_SelectedLanguage(const com::Ref<KelbVocary::Language>& l)
{
    if (!l) {
        // Null only clears the shown text and raises no SelectLanguage.
        Combo->ClearText();
        return;
    }
    // SelectLanguage follows only after the entry is found, so a failed lookup raises no event.
    Combo->Select(Combo->Item(l->get_Key()));
    Combo->update();
    SelectLanguage.raise(l);
}

void LangCombo::Load()
{
    LoadLanguageIcons(Img16);
    Combo->SetImageList(&Img16);
    Combo->ClearEntries();
    if (oLanguages) {
        for (const com::Ref<KelbVocary::Language>& l : oLanguages->snapshot()) {
            int index = Combo->AddEntry();
            Combo->SetTag(index, com::Variant(l));
            format(index, l);
        }
    }
    // After a reload nothing is selected, whatever was selected before.
    Combo->ClearText();
}

bool LangCombo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Combo && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Qt's digit key codes are consecutive, so subtracting Key_0 gives 1 to 9, e.g. Alt+3
        // gives 3; returning true keeps the key press from the combo.
        if ((key->modifiers() & Qt::AltModifier) && key->key() >= Qt::Key_1 && key->key() <= Qt::Key_9) {
            Combo_AltDigit(key->key() - Qt::Key_0);
            return true;
        }
    }
    return ComboControl::eventFilter(watched, event);
}

void LangCombo::Combo_Click()
{
    SelectLanguage.raise(get_SelectedLanguage());
}

void LangCombo::Combo_AltDigit(int digit)
{
    // Errors of a keyboard pick are ignored.
    try {
        // Any failure, either from the set's Item or from selecting the entry, is caught below and
        // dropped.
        if (oLanguages)
            putref_SelectedLanguage(oLanguages->Item(com::Variant(uint8_t(digit))));
    } catch (...) {
    }
}

void LangCombo::oLanguages_LanguageChanged(const com::Ref<KelbVocary::Language>& l, const std::u16string& method)
{
    if (method == u"INSERT") {
        // An inserted language goes in at its own index in the set, so the combo keeps the set's
        // order without a reload.
        int index = Combo->AddEntry(l->get_Index());
        Combo->SetTag(index, com::Variant(l));
        format(index, l);
    } else if (method == u"DELETE") {
        // A null SelectLanguage is raised only when removeEntry returns true.
        if (removeEntry(l->get_Key()))
            SelectLanguage.raise(com::Ref<KelbVocary::Language>());
    }
}

void LangCombo::format(int index, const com::Ref<KelbVocary::Language>& l)
{
    Combo->FormatEntry(index, l->get_Key(), l->get_Name(), l->get_Alias());
}

const com::MemberTable* LangCombo::members() const
{
    // Built once, on the first call, and shared by every instance; Load is cast to the no-argument
    // overload because the using declaration also brings the property-bag Load into scope.
    static const com::MemberTable table = com::MemberTableBuilder<LangCombo>(&tlb::kLangCombo)
                                              .get("Languages", &LangCombo::get_Languages)
                                              .putref("Languages", &LangCombo::putref_Languages)
                                              .get("Enabled", kGetEnabled<LangCombo>)
                                              .put("Enabled", kPutEnabled<LangCombo>)
                                              .get("SelectedLanguage", &LangCombo::get_SelectedLanguage)
                                              .putref("SelectedLanguage", &LangCombo::putref_SelectedLanguage)
                                              .method("Load", static_cast<void (LangCombo::*)()>(&LangCombo::Load))
                                              .build();
    return &table;
}

} // namespace VocaryUI
