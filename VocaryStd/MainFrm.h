// The studio's main window: an MDI frame carrying the menu bar, the toolbars and the dockable panes in one
// bar, bound to the studio's own dictionary and language switcher. It hosts the seven panes, moves them
// between their own bands and the tabbed band "WorkSpace", turns tool clicks into commands, opens the
// volumes' string windows and asks before closing while changes are not saved.
#pragma once

#include "VocaryStd/Bar.h"
#include "VocaryStd/FormTranslator.h"
#include "VocaryX/xDictionary.h"
#include "VocaryX/xLanguages.h"
#include "VocarySrv/Volume.h"

#include <QMainWindow>
#include <QPointer>

#include <vector>

class QMdiArea;
class QMdiSubWindow;

namespace VocaryStd {

class MessageFrm;
class ProjectsFrm;
class PropertyFrm;
class SpyFrm;
class StringFrm;
class ToolsFrm;
class VolumeStringFrm;
class VolumesFrm;
class WorkProgress;

class MainFrm : public QMainWindow {
    Q_OBJECT
public:
    // Builds the window and runs its load (dictionary, panes, docking, language switcher, translation,
    // tip of the day).
    MainFrm();
    ~MainFrm() override;

    // Remembers the current selection; "Copy ID" is enabled for a volume, a project or a string.
    void SetSelect(const com::Ref<com::Object>& obj);
    com::Ref<com::Object> selection() const { return selection_; }
    // Moves a pane between its own band and its tab in "WorkSpace"; other forms are ignored.
    void Attach(QWidget* frm);
    // Shows or hides the band of a form (its name without "Frm").
    void ShowFrm(QWidget* frm, bool show);
    // Whether the pane's own band is visible; false for no such band.
    bool IsSoloBand(const QString& name) const;
    // The string window of a volume, brought to the front, or a new one.
    VolumeStringFrm* ShowStringFrm(const com::Ref<VocarySrv::Volume>& vol);
    // Whether the form's pane sits in "WorkSpace" with its tab visible.
    bool Attachable(QWidget* frm) const;
    bool TestAttachable(const QString& name) const;

    Bar& bar() const { return *AB; }
    QMdiArea* mdiArea() const { return mdi_; }
    com::Object* translator() const { return xTranslator1.get(); }
    VocaryX::xDictionary& dictionary() const { return *xDictionary1; }
    VocaryX::xLanguages& languages() const { return *xLanguages1; }

    ProjectsFrm* projectsFrm() const { return projects_; }
    VolumesFrm* volumesFrm() const { return volumes_; }
    SpyFrm* spyFrm() const { return spy_; }
    ToolsFrm* toolsFrm() const { return tools_; }
    PropertyFrm* propertyFrm() const { return property_; }
    MessageFrm* messageFrm() const { return message_; }
    StringFrm* stringFrm() const { return string_; }

    // Runs the command of a tool as a click would (the tool's name).
    void RunTool(const QString& name);

    // The stored layout of the bar (17 bands).
    static std::vector<BandDef> StoredLayout();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void Form_Load();
    void TranslateStep();
    void TranslateMenus();
    void TranslateToolbars();
    void TranslateBands();
    void AB_ToolClick(Tool* tool);
    void AB_BandOpen(Band* band);
    void AB_BandClose(Band* band);
    void checkViewTools(const QString& pane, bool checked);
    void ShowBand(const QString& name, bool show);
    void ToggleAttach(const QString& name, QWidget* frm);
    void showFirstVisibleTab();
    // One above the other (Qt::Vertical) or side by side (Qt::Horizontal).
    void TileWindows(Qt::Orientation stacking);
    void ArrangeIcons();
    // Where a new string window opens.
    QRect placeOfNewWindow(QMdiSubWindow* window) const;
    bool SaveAll();
    bool SaveChangedVolumes(const std::vector<com::Ref<VocarySrv::Volume>>& unsaved, WorkProgress& progress,
                            std::u16string& failures);
    bool SaveFolderProfiles(WorkProgress& progress, std::u16string& failures);
    static std::vector<com::Ref<VocarySrv::Volume>> UnsavedVolumes();
    bool QueryUnload();
    void CopyID();
    void UnloadAll();
    QWidget* paneNamed(const QString& name) const;
    QString bandNameOf(QWidget* frm) const;

    Bar* AB;
    QMdiArea* mdi_;
    com::Ref<VocaryX::xLanguages> xLanguages1;
    com::Ref<VocaryX::xDictionary> xDictionary1;
    FormTranslator xTranslator1;
    com::Ref<com::Object> selection_;

    ProjectsFrm* projects_ = nullptr;
    VolumesFrm* volumes_ = nullptr;
    SpyFrm* spy_ = nullptr;
    ToolsFrm* tools_ = nullptr;
    PropertyFrm* property_ = nullptr;
    MessageFrm* message_ = nullptr;
    StringFrm* string_ = nullptr;
    bool unloaded_ = false;
};

} // namespace VocaryStd
