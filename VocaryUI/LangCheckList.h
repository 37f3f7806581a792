// LangCheckList: every catalogue language in a list with check boxes. The languages of the bound set are
// ticked and its default language shows bold and blue; ticking or unticking adds or removes a language of
// the set, a double click on a ticked language offers to make it the default. The bound set is the
// caller's and is changed in place.
#pragma once

#include "KelbVocary/Language.h"
#include "KelbVocary/Languages.h"
#include "VocaryUI/ImageList.h"
#include "VocaryUI/ListView.h"
#include "VocaryUI/TranslatedControl.h"
#include "platform/com/Event.h"

namespace VocaryUI {

class LangCheckList : public TranslatedControl {
    Q_OBJECT
public:
    explicit LangCheckList(QWidget* parent = nullptr);
    ~LangCheckList() override;

    // When true the list neither shows nor sets a default language (from the next Load on).
    bool get_NoDefault() const { return noDefault_; }
    void put_NoDefault(bool value);
    com::Ref<KelbVocary::Languages> get_Languages() const { return oLanguages; }
    // Binds the set (following its events), then loads.
    void putref_Languages(const com::Ref<KelbVocary::Languages>& languages);
    // The language of the selected row while it is ticked; null otherwise.
    com::Ref<KelbVocary::Language> get_SelectedLanguage() const;
    // Rebuilds the rows from the catalogue and ticks the languages of the bound set. A language of the set
    // that the catalogue lacks raises 35601.
    void Load();
    // The control's property-bag load, as a form loads it.
    using UserControl::Load;

    com::Event<> Change{this, 1};

    ListView* List;
    ImageList Img16;

    const com::MemberTable* members() const override;

protected:
    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void List_ItemCheck(ListItem* row);
    void List_DblClick();
    void oLanguages_DefaultChanged(const com::Ref<KelbVocary::Language>& def,
                                   const com::Ref<KelbVocary::Language>& pre);
    void oLanguages_LanguageChanged(const com::Ref<KelbVocary::Language>& l, const std::u16string& method);
    void showDefault(ListItem* row, bool isDefault);
    void raiseChange();

    com::Ref<KelbVocary::Languages> oLanguages;
    com::ScopedConnection defaultChanged_;
    com::ScopedConnection languageChanged_;
    bool noDefault_ = false;
    bool loading_ = false;
};

} // namespace VocaryUI
