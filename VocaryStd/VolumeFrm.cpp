/*
 * Builds the volume dialog in code and keeps a changed state across its two pages. A Change event
 * on either page marks the dialog changed and enables Apply; the language page also marks the
 * languages changed. ShowVolume puts the volume and a clone of its language set into the controls
 * and then clears both flags. Save writes the edits into the volume and updates it, putting the
 * old values back if the update fails, and also saves the volume when the languages changed. OK
 * and Apply reach Save through guarded.
 */
#include "VocaryStd/VolumeFrm.h"

#include "VocaryStd/ControlCalls.h"
#include "VocaryStd/FormText.h"
#include "VocaryUI/LangCheckList.h"
#include "VocaryUI/VolumeEdit.h"
#include "KelbVocary/VocaryOwner.h"
#include "common/KelbWin/KelbWin.h"
#include "interfaces/VocaryUI.h"
#include "platform/com/Error.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace VocaryStd {

namespace {

using VocaryUI::tlb::kLangCheckList;
using VocaryUI::tlb::kVolumeEdit;

QPushButton* button(const char* name, const char* caption, QWidget* parent)
{
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// A control made in code takes the defaults of its empty property bag, as a form's designer gives them.
template <class Control>
Control* placed(QWidget* parent, const char* name)
{
    auto* control = new Control(parent);
    control->setObjectName(QString::fromLatin1(name));
    com::ByteStream none;
    static_cast<com::Control*>(control)->Load(none);
    return control;
}

} // namespace

VolumeFrm::VolumeFrm(QWidget* parent) : StudioDialog(QStringLiteral("VolumeFrm"), parent)
{
    setWindowTitle(QStringLiteral("Volume"));
    resize(460, 400);

    auto* layout = new QVBoxLayout(this);
    TabStrip = new QTabBar(this);
    TabStrip->setObjectName(QStringLiteral("TabStrip"));
    TabStrip->setDrawBase(true);
    TabClient = new QWidget(this);
    TabClient->setObjectName(QStringLiteral("TabClient"));
    TabClient->installEventFilter(this);
    layout->addWidget(TabStrip);
    layout->addWidget(TabClient, 1);

    Common = placed<VocaryUI::VolumeEdit>(TabClient, "Common");
    LangList = placed<VocaryUI::LangCheckList>(TabClient, "LangList");
    controlPut(*LangList, kLangCheckList, "NoDefault", com::Variant(false));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = button("btnOK", "OK", this);
    btnOK->setDefault(true);
    btnCancel = button("btnCancel", "Cancel", this);
    btnApply = button("btnApply", "Apply", this);
    for (QPushButton* b : {btnOK, btnCancel, btnApply})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, [this] { btnOK_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { hide(); });
    connect(btnApply, &QPushButton::clicked, this, [this] { btnApply_Click(); });
    connect(TabStrip, &QTabBar::currentChanged, this, [this](int index) { TabStrip_Click(index); });
    commonChange_ = Common->Change.connect([this] { SetChanged(true); });
    langListChange_ = LangList->Change.connect([this] {
        SetChanged(true);
        languagesChanged_ = true;
    });

    // The load: two tabs, the page "Common" in front, the GUID locked.
    while (TabStrip->count() > 0)
        TabStrip->removeTab(0);
    // Each tab carries the name of its page as data. TabStrip_Click chooses the page by that data,
    // not by the tab's text.
    TabStrip->setTabData(TabStrip->addTab(QStringLiteral("Common")), QStringLiteral("Common"));
    TabStrip->setTabData(TabStrip->addTab(QStringLiteral("Languages")), QStringLiteral("LangList"));
    TabStrip_Click(0);
    // Apply starts disabled, since nothing has been changed before a volume is put.
    SetChanged(false);
    controlPut(*Common, kVolumeEdit, "GUIDLocked", com::Variant(true));
    finishLoad();
}

VolumeFrm::~VolumeFrm() = default;

void VolumeFrm::putref_Volume(const com::Ref<VocarySrv::Volume>& volume)
{
    Volume = volume;
    ShowVolume();
}

void VolumeFrm::ShowVolume()
{
    controlPutRef(*Common, kVolumeEdit, "Volume", com::Variant(Volume));
    // The list edits a clone, so ticks reach the volume only through Save's Assign. With no
    // volume, the list gets a null set.
    com::Ref<KelbVocary::Languages> copy;
    if (Volume)
        copy = Volume->get_VocaryOwner()->get_Languages()->Clone();
    controlPutRef(*LangList, kLangCheckList, "Languages", com::Variant(copy));
    // Clearing after the puts leaves a freshly shown volume unchanged, with Apply disabled.
    SetChanged(false);
}

void VolumeFrm::SetChanged(bool changed)
{
    changed_ = changed;
    btnApply->setEnabled(changed);
    // Clearing the changed state also clears the language flag. A later Save then stores the
    // volume again only if the languages were edited since.
    if (!changed)
        languagesChanged_ = false;
}

bool VolumeFrm::Save()
{
    // With no change or no volume, nothing is written and the result is false.
    if (!changed_ || !Volume)
        return false;
    // The volume's name, description and a clone of its languages are taken before the edits are
    // written, so that a failed update can put them back.
    const std::u16string name = Volume->get_Name();
    const std::u16string description = Volume->get_Description();
    const com::Ref<KelbVocary::Languages> languages = Volume->get_VocaryOwner()->get_Languages()->Clone();
    Volume->put_Name(controlGet(*Common, kVolumeEdit, "VolumeName").toString());
    Volume->put_Description(controlGet(*Common, kVolumeEdit, "Description").toString());
    auto edited = controlGet(*LangList, kLangCheckList, "Languages").toObjectOf<KelbVocary::Languages>();
    // A null from the language list leaves the volume's languages as they are.
    if (edited)
        Volume->get_VocaryOwner()->get_Languages()->Assign(edited);
    // The database's own words (a missing row, a locked file) say nothing to a translator: the message
    // names the volume and what of it was not stored, the database's reason below.
    bool stored = false;
    std::u16string reason;
    try {
        stored = Volume->Update();
        // reason is only read after Update returns. When Update throws, the exception's
        // description takes its place.
        reason = Volume->failure();
    } catch (const std::exception& e) {
        reason = com::descriptionOf(e);  // a row gone behind the studio's back
    }
    if (!stored) {
        ReportFailure(this, u"The volume \"%1\" could not be saved.", Volume->get_Name(), reason, translator());
        // The edits stay in the dialog for another try; the volume takes back what it held.
        Volume->put_Name(name);
        Volume->put_Description(description);
        Volume->get_VocaryOwner()->get_Languages()->Assign(languages);
        return false;
    }
    // For example, when the name changed and the update succeeded but no language was ticked,
    // languagesChanged_ is false and Volume->Save is skipped.
    if (languagesChanged_) {
        try {
            Volume->Save();
        } catch (const std::exception& e) {
            ReportFailure(this, u"The strings of the volume \"%1\" could not be saved.", Volume->get_Name(), e,
                          translator());
            // Here the update already stands, so nothing is rolled back. The dialog stays changed
            // and Apply remains enabled for another try.
            return false;
        }
    }
    SetChanged(false);
    return true;
}

void VolumeFrm::btnApply_Click()
{
    // A string table that cannot be stored is reported; Apply stays enabled to try again.
    guarded(this, [this] {
        if (changed_)
            Save();
    });
}

void VolumeFrm::btnOK_Click()
{
    guarded(this, [this] {
        // Without a change OK just hides. With a change, the dialog hides only when Save
        // succeeded.
        if (!changed_ || Save())
            hide();
    });
}

void VolumeFrm::TabStrip_Click(int index)
{
    const QString key = TabStrip->tabData(index).toString();
    // Both pages lie on TabClient, so the page being shown is also raised above the other.
    if (key == QLatin1String("Common")) {
        Common->show();
        LangList->hide();
        Common->raise();
    } else if (key == QLatin1String("LangList")) {
        LangList->show();
        Common->hide();
        LangList->raise();
    }
}

bool VolumeFrm::eventFilter(QObject* watched, QEvent* event)
{
    // The pages are laid out when TabClient is resized rather than the dialog, because TabClient's
    // size comes from the dialog's layout.
    if (watched == TabClient && event->type() == QEvent::Resize)
        LayOut();
    return StudioDialog::eventFilter(watched, event);
}

void VolumeFrm::LayOut()
{
    const QRect client = TabClient->rect();
    Common->setGeometry(client);
    // The language list sits 200 twips in from each edge of the client area, while the common page
    // fills the whole area.
    const KelbWin::Point inset = KelbWin::TwipsToPixels({200, 200});
    LangList->setGeometry(client.adjusted(inset.x, inset.y, -inset.x, -inset.y));
}

} // namespace VocaryStd
