// The publish dialog: the packages of a project in a list; "Publish" (or a double click on a package)
// publishes the selected one.
#pragma once

#include "VocaryStd/StudioDialog.h"
#include "VocarySrv/Package.h"
#include "VocarySrv/Packages.h"
#include "platform/com/Event.h"

class QPushButton;

namespace VocaryUI {
class PublishList;
}

namespace VocaryStd {

// Publishes a package, its progress shown over parent: "Publish OK!" on success; on failure a message that
// says why (the language, its file and the system's reason); nothing when the user stopped it.
void PublishPackage(VocarySrv::Package& package, com::Object* translator, QWidget* parent = nullptr);

class PublishsFrm : public StudioDialog {
    Q_OBJECT
public:
    explicit PublishsFrm(QWidget* parent = nullptr);
    ~PublishsFrm() override;

    void putref_Packages(const com::Ref<VocarySrv::Packages>& packages) { Packages = packages; }
    com::Ref<VocarySrv::Packages> get_Packages() const { return Packages; }

    VocaryUI::PublishList* List;
    QPushButton* btnPublish;
    QPushButton* btnClose;

protected:
    void Form_Load() override;

private:
    void btnPublish_Click();

    com::Ref<VocarySrv::Packages> Packages;
    com::ScopedConnection listDblClick_;
};

} // namespace VocaryStd
