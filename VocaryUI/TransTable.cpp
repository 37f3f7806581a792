#include "VocaryUI/TransTable.h"

#include "KelbVocary/Languages.h"
#include "VocaryUI/ControlPictures.h"
#include "VocaryUI/Errors.h"
#include "VocaryUI/StartUp.h"
#include "interfaces/VocaryUI.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QResizeEvent>

#include <utility>

namespace VocaryUI {

namespace {

constexpr char16_t kStringKey[] = u"String";
constexpr int32_t kNativeColumnTwips = 3000;

} // namespace

TransTable::TransTable(QWidget* parent) : UserControl(tlb::classNamed("TransTable"), parent)
{
    List = new ListView(this);
    List->setObjectName(QStringLiteral("List"));
    List->SetSmallIcons(&Img16);
    List->setAllColumnsShowFocus(true);
    List->installEventFilter(this);
    connect(List, &ListView::MouseDown, this,
            [this](Qt::MouseButton button, QPoint point) { guarded([&] { List_MouseDown(button, point); }); });
    connect(List, &ListView::ItemClick, this, [this](ListItem* row) { guarded([&] { List_ItemClick(row); }); });
    connect(List, &ListView::AfterLabelEdit, this, [this](ListItem* row, const std::u16string& text) {
        guarded([&] { List_AfterLabelEdit(row, text); });
    });
    connect(List->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { guarded([&] { List_ColumnClick(column); }); });
}

TransTable::~TransTable() = default;

void TransTable::put_Caption(const std::u16string& caption)
{
    caption_ = caption;
    PropertyChanged("Caption");
    if (List->ColumnCount() > 0)
        List->SetColumnText(0, caption_);
}

com::Ref<ListItems> TransTable::get_ListItems() const
{
    return com::make<ListItems>(List);
}

void TransTable::StartLabelEdit()
{
    List->StartLabelEdit(List->SelectedRow());
}

com::Ref<VocarySrv::TranslateString> TransTable::get_SelectedItem() const
{
    ListItem* row = List->SelectedRow();
    return row ? stringOf(row) : nullptr;
}

void TransTable::putref_SelectedItem(const com::Ref<VocarySrv::TranslateString>& item)
{
    if (!item)
        return;
    ListItem* row = List->Find(item->get_UniqueID());
    if (!row || stringOf(row) != item)
        return;
    List->Select(row);
    List->scrollToItem(row);
}

void TransTable::putref_Volume(const com::Ref<VocarySrv::Volume>& volume)
{
    if (volume == oVolume)
        return;
    languageChanged_.disconnect();
    resetStringTable_.disconnect();
    oVolume = volume;
    bindTable(oVolume ? oVolume->get_TranslationTable() : nullptr);
    if (oVolume) {
        languageChanged_ = oVolume->LanguageChanged.connect(
            [this](com::Ref<KelbVocary::Language> l, std::u16string method) {
                guarded([&] { oVolume_LanguageChanged(l, method); });
            });
        resetStringTable_ =
            oVolume->ResetStringTable.connect([this] { guarded([&] { oVolume_ResetStringTable(); }); });
    }
    Load();
}

void TransTable::bindTable(const com::Ref<VocarySrv::TranslationTable>& table)
{
    tableChanged_.disconnect();
    oTranslationTable = table;
    if (oTranslationTable)
        tableChanged_ = oTranslationTable->Changed.connect(
            [this](com::Ref<VocarySrv::TranslateString> str, std::u16string method) {
                guarded([&] { oTranslationTable_Changed(str, method); });
            });
}

void TransTable::Load()
{
    // The sorted column and order outlast the rebuild; the new rows are sorted once, at the end.
    ListView::SortingPause sorting(*List);
    LoadLanguageIcons(Img16);
    if (!Img16.Contains(kStringKey))
        Img16.Add(kStringKey, StringPicture());
    List->SetSmallIcons(&Img16);

    List->ClearColumns();
    List->AddColumn(kStringKey, caption_);
    List->SetColumnWidth(0, TwipsToPixelsX(kNativeColumnTwips));
    if (oVolume) {
        const auto languages = oVolume->get_VocaryOwner()->get_Languages()->snapshot();
        for (const com::Ref<KelbVocary::Language>& l : languages)
            addColumn(List->ColumnCount(), l);
    }

    List->ClearRows();
    if (!oVolume)
        return;
    // Writing the rows changes nothing in the table: its strings are read where it keeps them, without a
    // copy of the list and a reference count taken and dropped on every string.
    const com::Ref<VocarySrv::TranslationTable> table = oVolume->get_TranslationTable();
    const std::vector<com::Ref<VocarySrv::TranslateString>>& strings = table->inOrder();
    List->AddRows(strings.size(), kStringKey, [&](size_t i, ListItem& row) { return writeRow(row, strings[i]); });
}

void TransTable::Delete()
{
    ListItem* row = List->SelectedRow();
    if (!row)
        err::objectNotSet();
    com::Ref<VocarySrv::TranslateString> str = stringOf(row);
    if (oTranslationTable)
        oTranslationTable->Remove(com::Variant(str));
}

void TransTable::addColumn(int position, const com::Ref<KelbVocary::Language>& l)
{
    const std::u16string alias = l->get_Alias();
    List->InsertColumn(position, l->get_Key(), l->get_Name(), Img16.Contains(alias) ? alias : std::u16string());
    // A language column is at least wide enough for its header: the language's picture and whole name.
    const int fit = List->header()->sectionSizeHint(position);
    if (fit > List->columnWidth(position))
        List->SetColumnWidth(position, fit);
}

template <class Visit>
void TransTable::forEachText(const VocarySrv::TranslateString& str, Visit&& visit)
{
    // The cell of a language is the sub-item at the language's position in the string's own set. A text
    // is the language's data value; one that is a string is read where it is, without a copy. The string
    // holds its text and set while the row is written: no reference count is taken on either, as a grid
    // of many rows would take and drop two per row.
    const std::vector<com::Ref<KelbVocary::Language>>& languages = str.text().languages().inOrder();
    for (const com::Ref<KelbVocary::Language>& l : languages) {
        const int at = l->get_Index();
        if (at < 1 || at > int(languages.size()))
            continue;
        const com::Variant& data = l->GetData().deref();
        if (data.isString()) {
            visit(at, QStringView(data.str()));
        } else {
            const std::u16string text = KelbVocary::VocaryText::TextOfMember(*l);
            visit(at, QStringView(text));
        }
    }
}

void TransTable::fillRow(ListItem* row, const com::Ref<VocarySrv::TranslateString>& str)
{
    // A refreshed row mostly shows what it showed (a key typed changes one cell): only the cells that
    // differ are written. The row is the one found under the string's id, so its key stays as it is.
    List->SetSubItem(row, 0, QStringView(str->nativeString()));
    forEachText(*str, [&](int column, QStringView text) { List->SetSubItem(row, column, text); });
}

std::u16string TransTable::writeRow(ListItem& row, const com::Ref<VocarySrv::TranslateString>& str)
{
    row.setText(0, QStringView(str->nativeString()).toString());
    forEachText(*str, [&](int column, QStringView text) { row.setText(column, text.toString()); });
    row.Tag = com::Variant(str);
    return str->get_UniqueID();
}

com::Ref<VocarySrv::TranslateString> TransTable::stringOf(const ListItem* row)
{
    return row->Tag.toObjectOf<VocarySrv::TranslateString>();
}

void TransTable::List_MouseDown(Qt::MouseButton button, QPoint point)
{
    ListItem* hit = List->HitTest(List, point);
    if (hit)
        List->Select(hit);
    else
        List->ClearSelection();
    if (button == Qt::RightButton) {
        RMouse.raise(get_SelectedItem());
        return;
    }
    pressedColumn_ = {};
    if (button != Qt::LeftButton || !hit)
        return;
    const int column = List->SubItemHitTest(point);
    if (column >= 1)
        pressedColumn_ = {hit, List->ColumnKey(column)};
}

void TransTable::List_ItemClick(ListItem* row)
{
    // The string first, then the language of the cell pressed on it: a host that shows the string in
    // an editor then shows it in that language, also when it showed no string before.
    SelectString.raise(stringOf(row));
    const PressedColumn pressed = std::exchange(pressedColumn_, {});
    if (pressed.row == row)
        SelectLanguage.raise(pressed.key);
}

void TransTable::List_ColumnClick(int column)
{
    sortOrder_ = sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    List->SortBy(column, sortOrder_);
    if (column > 0)
        SelectLanguage.raise(List->ColumnKey(column));
}

void TransTable::List_AfterLabelEdit(ListItem* row, const std::u16string& text)
{
    // The table may refuse the text (a native text it holds already): the label shows what the string has.
    com::Ref<VocarySrv::TranslateString> str = stringOf(row);
    if (!str)
        return;
    str->put_NativeString(text);
    if (List->Find(str->get_UniqueID()) == row)
        List->SetSubItem(row, 0, QStringView(str->nativeString()));
}

void TransTable::oVolume_LanguageChanged(const com::Ref<KelbVocary::Language>& l, const std::u16string& method)
{
    if (method == u"INSERT") {
        addColumn(std::min<int>(l->get_Index(), List->ColumnCount()), l);
    } else if (method == u"DELETE") {
        // The language has left its set (and its position) already: its column is found by its key.
        const int column = List->ColumnOfKey(l->get_Key());
        if (column < 1)
            err::elementNotFound();
        List->RemoveColumn(column);
    }
}

void TransTable::oVolume_ResetStringTable()
{
    // A restore gives the volume a new table: the grid follows that one from now on.
    bindTable(oVolume->get_TranslationTable());
    Load();
}

void TransTable::oTranslationTable_Changed(const com::Ref<VocarySrv::TranslateString>& str,
                                           const std::u16string& method)
{
    if (method == u"INSERT") {
        // The row is made whole before it goes in, so that a sorted grid places it by all its texts.
        List->Select(List->AddRows(1, kStringKey, [&](size_t, ListItem& row) { return writeRow(row, str); }).front());
    } else if (method == u"UPDATE") {
        ListItem* row = List->Item(str->get_UniqueID());
        fillRow(row, str);
        List->Select(row);
    } else if (method == u"DELETE") {
        List->RemoveRow(List->Item(str->get_UniqueID()));
    }
}

bool TransTable::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != List)
        return UserControl::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        if (ListItem* row = List->SelectedRow())
            guarded([&] { List_ItemClick(row); });
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & Qt::AltModifier) && key->key() >= Qt::Key_1 && key->key() <= Qt::Key_9) {
            // Alt+1 is the first language column; a digit without a column does nothing.
            const int column = key->key() - Qt::Key_0;
            if (column < List->ColumnCount())
                guarded([&] { List_ColumnClick(column); });
            return true;
        }
    }
    return UserControl::eventFilter(watched, event);
}

void TransTable::resizeEvent(QResizeEvent* event)
{
    UserControl::resizeEvent(event);
    List->setGeometry(0, 0, width(), height());
}

const com::MemberTable* TransTable::members() const
{
    static const com::MemberTable table = com::MemberTableBuilder<TransTable>(&tlb::kTransTable)
                                              .get("Caption", &TransTable::get_Caption)
                                              .put("Caption", &TransTable::put_Caption)
                                              .get("ListItems", &TransTable::get_ListItems)
                                              .method("StartLabelEdit", &TransTable::StartLabelEdit)
                                              .get("SelectedItem", &TransTable::get_SelectedItem)
                                              .putref("SelectedItem", &TransTable::putref_SelectedItem)
                                              .get("Volume", &TransTable::get_Volume)
                                              .putref("Volume", &TransTable::putref_Volume)
                                              .method("Load", static_cast<void (TransTable::*)()>(&TransTable::Load))
                                              .method("Delete", &TransTable::Delete)
                                              .build();
    return &table;
}

} // namespace VocaryUI
