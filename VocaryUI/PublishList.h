// PublishList: the packages of one project in a list, one row per package in the collection's order,
// following the collection's insertions, updates and deletions. Clicks, double clicks and the right
// mouse button are reported with the package under the mouse.
#pragma once

#include "VocarySrv/Package.h"
#include "VocarySrv/Packages.h"
#include "VocaryUI/ImageList.h"
#include "VocaryUI/ListView.h"
#include "VocaryUI/UserControl.h"
#include "platform/com/Event.h"

namespace VocaryUI {

class PublishList : public UserControl {
    Q_OBJECT
public:
    explicit PublishList(QWidget* parent = nullptr);
    ~PublishList() override;

    // The package of the selected row; null when no row is selected.
    com::Ref<VocarySrv::Package> get_SelectedItem() const;
    com::Ref<VocarySrv::Packages> get_Packages() const { return oPackages; }
    void putref_Packages(const com::Ref<VocarySrv::Packages>& packages);
    void Load();
    // The control's property-bag load, as a form loads it.
    using UserControl::Load;

    com::Event<com::Ref<VocarySrv::Package>> RMouse{this, 1};
    com::Event<com::Ref<VocarySrv::Package>> DblClick{this, 2};
    com::Event<com::Ref<VocarySrv::Package>> ItemClick{this, 3};

    ListView* List;
    ImageList Img16;

    const com::MemberTable* members() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void List_MouseDown(Qt::MouseButton button, QPoint point);
    void List_DblClick();
    void oPackages_Changed(const com::Ref<VocarySrv::Package>& pak, const std::u16string& method);
    void addRow(const com::Ref<VocarySrv::Package>& pak);
    void fillRow(ListItem* row);
    void layOut();

    com::Ref<VocarySrv::Packages> oPackages;
    com::ScopedConnection changed_;
};

} // namespace VocaryUI
