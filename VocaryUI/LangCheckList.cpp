/*
 * Shows every system language as a checkable row and checks those in the bound Languages
 * collection. putref_Languages reconnects to the collection's events and calls Load, which
 * rebuilds the icons, the column and the rows, tags each checked row with its Language and shows
 * the default in bold. Checking a row adds its language to the collection and unchecking removes
 * it, undone when the collection refuses. The collection's events update the rows and raise
 * Change, as do checks outside Load.
 */
#include "VocaryUI/LangCheckList.h"

#include "KelbVocary/ThreadState.h"
#include "VocaryUI/Errors.h"
#include "VocaryUI/FlagScope.h"
#include "VocaryUI/StartUp.h"
#include "common/KelbListView/KelbListView.h"
#include "common/KelbWin/KelbWin.h"
#include "interfaces/VocaryUI.h"
#include "platform/qt/Prompt.h"

#include <QResizeEvent>

namespace VocaryUI {

namespace {

constexpr int32_t kDefaultColour = 0xFF0000;  // blue, as Windows writes colours
constexpr int32_t kPlainColour = 0;

std::u16string keyOf(const com::Ref<KelbVocary::Language>& l)
{
    return com::getProperty(*l, u"Key").toString();
}

} // namespace

LangCheckList::LangCheckList(QWidget* parent)
    : TranslatedControl(tlb::classNamed("LangCheckList"), parent)
{
    List = new ListView(this);
    List->setObjectName(QStringLiteral("List"));
    List->SetCheckboxes(true);
    List->SetSmallIcons(&Img16);
    connect(List, &ListView::ItemCheck, this, [this](ListItem* row) { guarded([&] { List_ItemCheck(row); }); });
    connect(List, &ListView::DblClick, this, [this] { guarded([&] { List_DblClick(); }); });
}

LangCheckList::~LangCheckList() = default;

void LangCheckList::put_NoDefault(bool value)
{
    noDefault_ = value;
    PropertyChanged("NoDefault");
}

void LangCheckList::putref_Languages(const com::Ref<KelbVocary::Languages>& languages)
{
    // The old connections go first, so a previous collection's events stop reaching this control.
    // With a null collection nothing is reconnected, and Load leaves every row unchecked.
    defaultChanged_.disconnect();
    languageChanged_.disconnect();
    oLanguages = languages;
    if (oLanguages) {
        defaultChanged_ = oLanguages->DefaultChanged.connect(
            [this](com::Ref<KelbVocary::Language> def, com::Ref<KelbVocary::Language> pre) {
                guarded([&] { oLanguages_DefaultChanged(def, pre); });
            });
        languageChanged_ = oLanguages->LanguageChanged.connect(
            [this](com::Ref<KelbVocary::Language> l, std::u16string method) {
                guarded([&] { oLanguages_LanguageChanged(l, method); });
            });
    }
    Load();
}

com::Ref<KelbVocary::Language> LangCheckList::get_SelectedLanguage() const
{
    ListItem* row = List->SelectedRow();
    // A row that is not checked gives null even when it is selected.
    if (!row || !row->Checked())
        return {};
    return row->Tag.toObjectOf<KelbVocary::Language>();
}

void LangCheckList::Load()
{
    // The icons are reloaded on every Load and handed to the list again.
    LoadLanguageIcons(Img16);
    List->SetSmallIcons(&Img16);

    List->ClearColumns();
    List->AddColumn(u"Name", u"Name");

    List->ClearRows();
    // Rows are keyed by the language key, which the later lookups through keyOf rely on.
    for (const com::Ref<KelbVocary::Language>& l : KelbVocary::SystemLanguages()->snapshot())
        List->AddRow(l->get_Key(), l->get_Name(), l->get_Alias());

    {
        // loading_ is up while the collection's languages are checked. The tag is set before the
        // check, so any ItemCheck that SetChecked raises finds the row tagged, adds nothing and
        // raises no Change.
        FlagScope loading(loading_);
        if (oLanguages) {
            for (const com::Ref<KelbVocary::Language>& l : oLanguages->snapshot()) {
                ListItem* row = List->Item(keyOf(l));
                row->Tag = com::Variant(l);
                List->SetChecked(row, true);
                if (!noDefault_ && com::getProperty(*l, u"Default").toBool())
                    showDefault(row, true);
            }
        }
    }
    TranslateStep();
}

void LangCheckList::ReadProperties(const PropertyBag& bag)
{
    KelbListView::FlatColumnHeaders(List, this);
    noDefault_ = bag.ReadProperty(u"NoDefault", false).toBool();
}

void LangCheckList::WriteProperties(PropertyBag& bag) const
{
    bag.WriteProperty(u"NoDefault", noDefault_, false);
}

void LangCheckList::resizeEvent(QResizeEvent* event)
{
    TranslatedControl::resizeEvent(event);
    List->setGeometry(0, 0, width(), height());
    // The name column takes the list's width less 360 twips, never below 0.
    List->SetColumnWidth(0, std::max(0, List->width() - TwipsToPixelsX(360)));
}

void LangCheckList::List_ItemCheck(ListItem* row)
{
    // A checked row without a tag is a new choice, so the system language under its key is added;
    // a refused add unchecks the row. An unchecked row that still has a tag is removed; a refused
    // removal checks it again. A row whose check and tag already agree changes nothing.
    if (row->Checked() && !row->Tag.obj()) {
        if (!oLanguages)
            err::objectNotSet();
        com::Ref<KelbVocary::Language> language = KelbVocary::SystemLanguages()->ItemByKey(row->Key());
        if (!oLanguages->Add(language))
            List->SetChecked(row, false);
    } else if (!row->Checked() && row->Tag.obj()) {
        if (!oLanguages)
            err::objectNotSet();
        if (!oLanguages->Remove(row->Tag))
            List->SetChecked(row, true);
    }
    // Outside Load, Change follows every check event, also one that was just undone.
    if (!loading_)
        raiseChange();
}

void LangCheckList::List_DblClick()
{
    if (noDefault_)
        return;
    // The cursor position comes in twips and is turned into pixels for the hit test.
    KelbWin::Point twips = KelbWin::GetCursorPosTwips(List);
    KelbWin::Point pixels = KelbWin::TwipsToPixels(twips);
    ListItem* row = List->HitTest(List, QPoint(pixels.x, pixels.y));
    if (!row || !row->Checked())
        return;
    com::Ref<KelbVocary::Language> language = row->Tag.toObjectOf<KelbVocary::Language>();
    // Double-clicking the language that is already the default does nothing.
    if (!language || com::getProperty(*language, u"Default").toBool())
        return;
    List->Select(row);
    const std::u16string prompt =
        Text(u"Set language ") + com::getProperty(*language, u"Name").toString() + Text(u" default?");
    // DefaultButton2 makes No the preselected answer.
    int answer = qtp::prompts().MsgBox(prompt, qtp::mb::YesNo | qtp::mb::Question | qtp::mb::DefaultButton2,
                                       u"Question");
    if (answer == qtp::mb::Yes && oLanguages)
        oLanguages->put_Default(com::Variant(com::getProperty(*language, u"LangID").toI4()));
}

void LangCheckList::oLanguages_DefaultChanged(const com::Ref<KelbVocary::Language>& def,
                                              const com::Ref<KelbVocary::Language>& pre)
{
    // With NoDefault the rows keep their plain look, but Change is still raised.
    if (!noDefault_) {
        if (def)
            showDefault(List->Item(keyOf(def)), true);
        if (pre)
            showDefault(List->Item(keyOf(pre)), false);
    }
    raiseChange();
}

void LangCheckList::oLanguages_LanguageChanged(const com::Ref<KelbVocary::Language>& l, const std::u16string& method)
{
    // Only "INSERT" and "DELETE" touch the rows; any other method just raises Change.
    if (method == u"INSERT") {
        ListItem* row = List->Item(keyOf(l));
        row->Tag = com::Variant(l);
        List->SetChecked(row, true);
    } else if (method == u"DELETE") {
        ListItem* row = List->Item(keyOf(l));
        row->Tag = com::Variant();
        List->SetChecked(row, false);
    }
    raiseChange();
}

void LangCheckList::showDefault(ListItem* row, bool isDefault)
{
    List->SetBold(row, isDefault);
    // The default row is bold and coloured; any other row is set back to plain and colour 0.
    List->SetForeColor(row, isDefault ? kDefaultColour : kPlainColour);
}

void LangCheckList::raiseChange()
{
    Change.raise();
}

const com::MemberTable* LangCheckList::members() const
{
    // Built once and shared by every instance; Load is cast to pick the overload that takes no
    // arguments.
    static const com::MemberTable table = com::MemberTableBuilder<LangCheckList>(&tlb::kLangCheckList)
                                              .get("NoDefault", &LangCheckList::get_NoDefault)
                                              .put("NoDefault", &LangCheckList::put_NoDefault)
                                              .get("Languages", &LangCheckList::get_Languages)
                                              .putref("Languages", &LangCheckList::putref_Languages)
                                              .get("SelectedLanguage", &LangCheckList::get_SelectedLanguage)
                                              .method("Load", static_cast<void (LangCheckList::*)()>(&LangCheckList::Load))
                                              .build();
    return &table;
}

} // namespace VocaryUI
