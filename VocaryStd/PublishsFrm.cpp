/*
 * Publishes a package under a progress dialog and reports the outcome. It also builds a dialog
 * whose Publish button and list double click both publish the list's selected package. Close only
 * hides the dialog, and Form_Load hands the stored packages to the list.
 */
#include "VocaryStd/PublishsFrm.h"

#include "VocaryStd/FormText.h"
#include "VocaryStd/WorkProgress.h"
#include "VocaryUI/PublishList.h"
#include "common/VocaryXWrapper/VocaryXWrapper.h"
#include "platform/qt/Prompt.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace VocaryStd {

void PublishPackage(VocarySrv::Package& package, com::Object* translator, QWidget* parent)
{
    // Stopped at a volume nothing is written; stopped at a file, the files before it are whole.
    WorkProgress progress(parent, u"Publish", u"Publishing:", 0, WorkProgress::Stopping::Offered);
    // A false result with the progress stopped ends silently; only a false result without a stop
    // shows the failure.
    const bool published = package.Publish(progress.report());
    progress.finish();
    if (published) {
        MsgBoxT(u"Publish OK!", qtp::mb::Information, u"Information", translator);
        return;
    }
    if (progress.stopped())
        return;
    // The prompt is translated here and then joined with the package's own failure text.
    const std::u16string prompt = VocaryXWrapper::TranslateText(u"Publish failed:", translator);
    MsgBoxT(prompt + u"\n" + package.publishFailure(), qtp::mb::Critical, u"Publish", translator);
}

PublishsFrm::PublishsFrm(QWidget* parent) : StudioDialog(QStringLiteral("PublishsFrm"), parent)
{
    setWindowTitle(QStringLiteral("Publishs"));
    resize(420, 300);
    auto* layout = new QVBoxLayout(this);
    List = new VocaryUI::PublishList(this);
    List->setObjectName(QStringLiteral("List"));
    layout->addWidget(List, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    btnPublish = new QPushButton(QStringLiteral("Publish"), this);
    btnPublish->setObjectName(QStringLiteral("btnPublish"));
    // Publish is the default button, so pressing Enter publishes.
    btnPublish->setDefault(true);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    row->addWidget(btnPublish);
    row->addWidget(btnClose);
    layout->addLayout(row);
    connect(btnPublish, &QPushButton::clicked, this,
            [this] { guarded(this, [this] { btnPublish_Click(); }); });
    connect(btnClose, &QPushButton::clicked, this, &QWidget::hide);
    listDblClick_ = List->DblClick.connect([this](com::Ref<VocarySrv::Package>) {
        guarded(this, [this] { btnPublish_Click(); });
    });
    finishLoad();
}

PublishsFrm::~PublishsFrm() = default;

void PublishsFrm::Form_Load()
{
    // The list shows whatever Packages was set before loading; a null Packages is passed on as it
    // is.
    List->putref_Packages(Packages);
    TranslateStep();
}

void PublishsFrm::btnPublish_Click()
{
    // With no package selected, the click does nothing.
    if (com::Ref<VocarySrv::Package> package = List->get_SelectedItem())
        PublishPackage(*package, translator(), this);
}

} // namespace VocaryStd
