// The package dialog: name, dictionary path template and description of a package on the tab "Common" (in
// the package editor, created when the dialog loads from its ProgID), its languages on the tab "Languages"
// (on a copy of its language set). OK stores the package (Update for a stored one, Insert for a new one) and
// closes; a package that cannot be stored keeps the dialog open and stays as it was (a database failure is
// reported; a new package without a name is simply not stored). Cancel changes nothing.
#pragma once

#include "VocaryStd/StudioDialog.h"
#include "VocarySrv/Package.h"
#include "platform/com/Event.h"

class QPushButton;

namespace VocaryUI {
class LangCheckList;
}

namespace VocaryStd {

class TabPages;

class PackageFrm : public StudioDialog {
    Q_OBJECT
public:
    explicit PackageFrm(QWidget* parent = nullptr);
    ~PackageFrm() override;

    // Only stores the package; a new package also needs its project's collection in its Packages.
    void putref_Package(const com::Ref<VocarySrv::Package>& package) { Package = package; }
    com::Ref<VocarySrv::Package> get_Package() const { return Package; }

    // The package editor made at load (null before, or without a package).
    com::Object* editor() const { return Info.get(); }
    QWidget* editorWidget() const { return infoWidget_; }

    TabPages* Tabs;
    VocaryUI::LangCheckList* LangList;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    void Form_Load() override;

private:
    bool Save();
    void btnOK_Click();
    void TabStrip_Click(const QString& key);

    com::Ref<VocarySrv::Package> Package;
    com::Ref<com::Object> Info;
    QWidget* infoWidget_ = nullptr;
    bool languagesChanged_ = false;
    com::ScopedConnection langChange_;
};

} // namespace VocaryStd
