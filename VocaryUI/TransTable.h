// TransTable: the translation grid of one volume. One row per string of the volume's translation table
// (its native text, then its text in each language of the volume), one column per language with the
// language's icon. The grid follows the volume: a reset of its string table reloads it, a change of one
// string refreshes that row, a language added to or removed from the volume adds or removes its column.
// Only the native text is edited here (label editing); the host hears which string and which language the
// user picks through SelectString and SelectLanguage (a click on a language cell names the string, then
// the language). A click on a header sorts by that column, each click
// flipping the order; Alt with a digit n clicks the header of the n-th language.
#pragma once

#include "VocaryUI/ImageList.h"
#include "VocaryUI/ListItems.h"
#include "VocaryUI/ListView.h"
#include "VocaryUI/UserControl.h"
#include "VocarySrv/TranslateString.h"
#include "VocarySrv/TranslationTable.h"
#include "VocarySrv/Volume.h"
#include "platform/com/Event.h"

namespace VocaryUI {

class TransTable : public UserControl {
    Q_OBJECT
public:
    explicit TransTable(QWidget* parent = nullptr);
    ~TransTable() override;

    // The header of the native-text column.
    std::u16string get_Caption() const { return caption_; }
    void put_Caption(const std::u16string& caption);
    com::Ref<ListItems> get_ListItems() const;
    // Opens the label editor on the selected row's native text; nothing without a selected row.
    void StartLabelEdit();
    // The string of the selected row; null when none is selected.
    com::Ref<VocarySrv::TranslateString> get_SelectedItem() const;
    // Selects the row of that string; nothing when no row holds it.
    void putref_SelectedItem(const com::Ref<VocarySrv::TranslateString>& item);
    com::Ref<VocarySrv::Volume> get_Volume() const { return oVolume; }
    // Binds another volume and its string table, then loads; the volume shown already changes nothing.
    void putref_Volume(const com::Ref<VocarySrv::Volume>& volume);
    // Rebuilds the columns from the volume's languages and the rows from its string table.
    void Load();
    // The control's property-bag load, as a form loads it.
    using UserControl::Load;
    // Removes the selected row's string from the table (91 when no row is selected); the row goes when
    // the table announces the removal.
    void Delete();

    com::Event<com::Ref<VocarySrv::TranslateString>> RMouse{this, 1};
    com::Event<com::Ref<VocarySrv::TranslateString>> LMouse{this, 2};
    com::Event<com::Ref<VocarySrv::TranslateString>> SelectString{this, 3};
    // The Key of the language picked ("L" and its LangID).
    com::Event<std::u16string> SelectLanguage{this, 4};

    ListView* List;
    ImageList Img16;

    const com::MemberTable* members() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void List_MouseDown(Qt::MouseButton button, QPoint point);
    void List_ItemClick(ListItem* row);
    void List_ColumnClick(int column);
    void List_AfterLabelEdit(ListItem* row, const std::u16string& text);
    void oVolume_LanguageChanged(const com::Ref<KelbVocary::Language>& l, const std::u16string& method);
    void oVolume_ResetStringTable();
    void oTranslationTable_Changed(const com::Ref<VocarySrv::TranslateString>& str, const std::u16string& method);
    void bindTable(const com::Ref<VocarySrv::TranslationTable>& table);
    void addColumn(int position, const com::Ref<KelbVocary::Language>& l);
    void fillRow(ListItem* row, const com::Ref<VocarySrv::TranslateString>& str);
    // Writes the texts and tag of a row that is not in the list yet; returns the row's key.
    static std::u16string writeRow(ListItem& row, const com::Ref<VocarySrv::TranslateString>& str);
    template <class Visit>
    static void forEachText(const VocarySrv::TranslateString& str, Visit&& visit);
    static com::Ref<VocarySrv::TranslateString> stringOf(const ListItem* row);

    std::u16string caption_ = u"String";
    com::Ref<VocarySrv::Volume> oVolume;
    com::Ref<VocarySrv::TranslationTable> oTranslationTable;
    com::ScopedConnection languageChanged_;
    com::ScopedConnection resetStringTable_;
    com::ScopedConnection tableChanged_;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    // The language cell a left button went down on, announced with the row's click.
    struct PressedColumn {
        ListItem* row = nullptr;
        std::u16string key;
    };
    PressedColumn pressedColumn_;
};

} // namespace VocaryUI
