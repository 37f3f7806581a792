/*
 * Builds the package dialog from two pages: "Common" holds a package editor created late from its
 * ProgID, and "Languages" holds a language check list that works on a clone of the package owner's
 * languages. Form_Load rebuilds the tabs and the editor for the current package. OK runs Save,
 * which archives the editor into the package and copies the language set back only when the list
 * reported a change. Save then updates or inserts the package; on refusal it puts back the name,
 * file, description and languages it read first. Only a successful Save hides the dialog.
 */
#include "VocaryStd/PackageFrm.h"

#include "KelbVocary/Languages.h"
#include "VocaryStd/DialogButtons.h"
#include "VocaryStd/FormText.h"
#include "VocaryStd/TabPages.h"
#include "VocaryUI/LangCheckList.h"
#include "interfaces/VocaryUI.h"
#include "platform/com/Activation.h"
#include "platform/com/Dispatch.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace VocaryStd {

namespace {

// Form_Load creates the package editor from this ProgID, and the object it gets must also be a
// QWidget.
constexpr char16_t kEditorProgID[] = u"VocaryUI.DictFileEdit";

// The package editor's members, called late by their dispatch ids.
int32_t editorMember(std::string_view name)
{
    // The name is looked up in the DictFileEdit interface definition, so only members listed there
    // can be invoked late.
    return VocaryUI::tlb::kDictFileEdit.find(name)->dispid;
}

} // namespace

PackageFrm::PackageFrm(QWidget* parent)
    : StudioDialog(QStringLiteral("PackageFrm"), parent, QStringLiteral("PublishFrm"))
{
    setWindowTitle(QStringLiteral("Package"));
    resize(440, 360);
    auto* layout = new QVBoxLayout(this);
    Tabs = new TabPages(this);
    layout->addWidget(Tabs, 1);
    LangList = new VocaryUI::LangCheckList(this);
    LangList->setObjectName(QStringLiteral("LangList"));
    Tabs->AddPage(QStringLiteral("Languages"), LangList, 60);
    connect(Tabs, &TabPages::TabClick, this, [this](const QString& key) { TabStrip_Click(key); });
    // Save reads this flag to decide whether the list's languages are copied back to the package
    // owner; Form_Load and a successful Save clear it.
    langChange_ = LangList->Change.connect([this] { languagesChanged_ = true; });

    DialogButtons buttons = addDialogButtons(this);
    btnOK = buttons.btnOK;
    btnCancel = buttons.btnCancel;
    // Whatever addDialogButtons connected from OK to this dialog is dropped, so a click reaches
    // only btnOK_Click, which hides the dialog after a successful Save.
    disconnect(btnOK, nullptr, this, nullptr);
    connect(btnOK, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnOK_Click(); }); });
    finishLoad();
}

PackageFrm::~PackageFrm()
{
    // Detaching the editor keeps Qt from deleting it with the dialog's children; its lifetime is
    // left to the reference held in Info.
    if (infoWidget_)
        infoWidget_->setParent(nullptr);
}

void PackageFrm::Form_Load()
{
    languagesChanged_ = false;
    Tabs->ClearTabs();
    Tabs->AddTab(QStringLiteral("Common"), QStringLiteral("Common"));
    Tabs->AddTab(QStringLiteral("Languages"), QStringLiteral("Languages"));
    // An editor from an earlier load is taken off its page and released before a new one is made,
    // so repeated loads never stack editors on "Common".
    if (infoWidget_) {
        Tabs->RemovePage(infoWidget_);
        infoWidget_->setParent(nullptr);
        infoWidget_ = nullptr;
        Info = nullptr;
    }
    if (Package) {
        Info = com::createObject(kEditorProgID);
        // The editor is reached both through late-bound calls on Info and as a widget on the page;
        // an object that is no widget raises TypeMismatch naming the ProgID.
        infoWidget_ = dynamic_cast<QWidget*>(Info.get());
        if (!infoWidget_)
            com::raise(com::err::TypeMismatch, u"The package editor is no control: " + std::u16string(kEditorProgID));
        infoWidget_->setObjectName(QStringLiteral("Info"));
        Tabs->AddPage(QStringLiteral("Common"), infoWidget_, 0);
        infoWidget_->show();
        infoWidget_->raise();
        com::Args package{com::Variant(com::Ref<com::Object>(Package))};
        // The package goes to the editor's "Package" property by reference; the list gets a clone
        // of the owner's languages, so ticks there do not reach the package before Save.
        com::invoke(*Info, editorMember("Package"), typelib::PutRef, package);
        LangList->putref_Languages(Package->get_VocaryOwner()->get_Languages()->Clone());
    }
    LangList->hide();
    TranslateStep();
}

void PackageFrm::TabStrip_Click(const QString& key)
{
    Tabs->ShowPage(key);
}

bool PackageFrm::Save()
{
    // Without an editor (no package at load) there is nothing to store, and OK keeps the dialog
    // open.
    if (!Info)
        return false;
    // The package as it was before editing; the failure branch puts these values back.
    const std::u16string name = Package->get_Name();
    const std::u16string file = Package->get_File();
    const std::u16string description = Package->get_Description();
    const com::Ref<KelbVocary::Languages> languages = Package->get_VocaryOwner()->get_Languages()->Clone();
    com::Args none;
    // "Archive" runs before the store; the name, file and description it may change are what the
    // failure branch restores.
    com::invoke(*Info, editorMember("Archive"), typelib::Method, none);
    if (languagesChanged_)
        Package->get_VocaryOwner()->get_Languages()->Assign(LangList->get_Languages());
    // A stored package is updated only when the editor or the list reports a change; otherwise
    // saved stays true and nothing is written.
    const bool edited = com::invoke(*Info, editorMember("Changed"), typelib::Get, none).toBool();
    bool saved = true;
    if (Package->get_Valid()) {
        if (languagesChanged_ || edited)
            saved = Package->Update();
    } else {
        // Whether the insert took is read from Valid afterwards, not from a return value.
        Package->Insert();
        saved = Package->get_Valid();
    }
    if (!saved) {
        // A new package without a name is simply not stored; anything else the database refused is said.
        if (!Package->get_Name().empty())
            ReportFailure(this, u"The package \"%1\" could not be stored.", Package->get_Name(), std::u16string(),
                          translator());
        Package->put_File(file);
        Package->put_Name(name);
        Package->put_Description(description);
        Package->get_VocaryOwner()->get_Languages()->Assign(languages);
        return false;
    }
    // Cleared only after a successful store, so a later Save copies the list again only after a
    // new change.
    languagesChanged_ = false;
    return true;
}

void PackageFrm::btnOK_Click()
{
    if (Save())
        hide();
}

} // namespace VocaryStd
