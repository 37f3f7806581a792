// The string window of one volume, an MDI child of the main window: the volume's strings in a translation
// grid, one column per language. It adds, renames and deletes strings and copies a string's native text;
// the string selected here shows in the string pane and becomes the studio's selected object, and a click
// on a language column switches the pane to that language. Closing the window empties the string pane.
#pragma once

#include "VocaryStd/Bar.h"
#include "VocaryStd/FormTranslator.h"
#include "VocarySrv/TranslateString.h"
#include "VocarySrv/TranslationTable.h"
#include "VocarySrv/Volume.h"
#include "platform/com/Event.h"

#include <QWidget>

#include <vector>

namespace VocaryUI {
class TransTable;
}

namespace VocaryStd {

class VolumeStringFrm : public QWidget {
    Q_OBJECT
public:
    VolumeStringFrm();
    ~VolumeStringFrm() override;

    com::Ref<VocarySrv::Volume> get_Volume() const { return Volume; }
    // Set before the window loads (its first showing).
    void putref_Volume(const com::Ref<VocarySrv::Volume>& volume);
    // Selects the string in the grid; before the window has loaded it is remembered and selected at load.
    void putref_SelectedString(const com::Ref<VocarySrv::TranslateString>& str);

    VocaryUI::TransTable* editor() const { return Editor; }
    Bar& bar() const { return *AB; }
    bool loaded() const { return loaded_; }

    // The stored layout of the window's bar: its pop-up bands.
    static std::vector<BandDef> StoredLayout();

    // A size that shows a good part of the grid: where the window is cascaded or opened beside others.
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void TranslateStep();
    void AB_ToolClick(Tool* tool);
    void AddString();
    void CopyID();
    void DeleteString();
    void Editor_RMouse(const com::Ref<VocarySrv::TranslateString>& item);
    void Editor_SelectString(const com::Ref<VocarySrv::TranslateString>& str);
    void Editor_SelectLanguage(const std::u16string& key);
    void ResizeHandling();
    void FitColumns();

    com::Ref<VocarySrv::Volume> Volume;
    com::Ref<VocarySrv::TranslateString> pending_;
    bool loaded_ = false;
    Bar* AB;
    VocaryUI::TransTable* Editor;
    FormTranslator xTranslator1;
    std::vector<com::ScopedConnection> editorEvents_;
};

} // namespace VocaryStd
