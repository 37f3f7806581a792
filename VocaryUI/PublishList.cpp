/*
 * Shows a package collection as a one-column list: one row per package, with the package in the
 * row's Tag and the row keyed by the package's UniqueID. Setting Packages drops the old
 * collection's subscription, subscribes to the new one's Changed event and rebuilds all rows.
 * After that, INSERT, UPDATE and DELETE notices add, refill or remove single rows found by id. The
 * mouse handlers turn a row back into its package through packageOf and raise RMouse, DblClick or
 * ItemClick with it, each inside guarded.
 */
#include "VocaryUI/PublishList.h"

#include "VocaryUI/ControlPictures.h"
#include "common/KelbWin/KelbWin.h"
#include "interfaces/VocaryUI.h"

#include <QHeaderView>

namespace VocaryUI {

namespace {

// A null row, or a Tag that toObjectOf cannot turn into a package, gives null instead of an
// exception.
com::Ref<VocarySrv::Package> packageOf(const ListItem* row)
{
    if (!row)
        return {};
    try {
        return row->Tag.toObjectOf<VocarySrv::Package>();
    } catch (...) {
        return {};
    }
}

} // namespace

PublishList::PublishList(QWidget* parent) : UserControl(tlb::classNamed("PublishList"), parent)
{
    Img16.Add(u"Publish", PublishPicture());
    List = new ListView(this);
    List->setObjectName(QStringLiteral("List"));
    List->setHeaderHidden(true);
    List->SetSmallIcons(&Img16);
    connect(List, &ListView::ItemClick, this, [this](ListItem* row) {
        guarded([&] {
            if (auto pak = packageOf(row))
                ItemClick.raise(pak);
        });
    });
    connect(List, &ListView::DblClick, this, [this] { guarded([this] { List_DblClick(); }); });
    connect(List, &ListView::MouseDown, this,
            [this](Qt::MouseButton button, QPoint point) { guarded([&] { List_MouseDown(button, point); }); });
}

PublishList::~PublishList() = default;

com::Ref<VocarySrv::Package> PublishList::get_SelectedItem() const
{
    return packageOf(List->SelectedRow());
}

void PublishList::putref_Packages(const com::Ref<VocarySrv::Packages>& packages)
{
    // Disconnecting before reassigning stops the old collection's events from reaching this list.
    // Load runs even for null, leaving the list empty.
    changed_.disconnect();
    oPackages = packages;
    if (oPackages)
        changed_ = oPackages->Changed.connect([this](com::Ref<VocarySrv::Package> pak, std::u16string method) {
            guarded([&] { oPackages_Changed(pak, method); });
        });
    Load();
}

void PublishList::Load()
{
    List->SetSmallIcons(&Img16);
    List->ClearColumns();
    List->AddColumn({}, {});
    List->ClearRows();
    if (oPackages)
        for (const com::Ref<VocarySrv::Package>& pak : oPackages->snapshot())
            addRow(pak);
    layOut();
}

void PublishList::resizeEvent(QResizeEvent* event)
{
    UserControl::resizeEvent(event);
    layOut();
}

void PublishList::layOut()
{
    List->setGeometry(0, 0, width(), height());
    // The column fills the width less a 120-twip margin; a control narrower than the margin gets
    // 0, not a negative width.
    List->SetColumnWidth(0, std::max(0, width() - TwipsToPixelsX(120)));
}

void PublishList::List_MouseDown(Qt::MouseButton button, QPoint point)
{
    // Only the right button is handled here; left clicks are reported through ItemClick.
    if (button != Qt::RightButton)
        return;
    ListItem* row = List->HitTest(List, point);
    // A right click on empty space raises RMouse with a null package and keeps the current
    // selection.
    if (!row) {
        RMouse.raise(com::Ref<VocarySrv::Package>());
        return;
    }
    // Selecting first makes SelectedItem match the package that RMouse carries.
    List->Select(row);
    RMouse.raise(packageOf(row));
}

void PublishList::List_DblClick()
{
    // The double click carries no position, so the cursor's current position is read in twips,
    // converted to pixels and hit-tested against this control.
    KelbWin::Point pixels = KelbWin::TwipsToPixels(KelbWin::GetCursorPosTwips(this));
    if (auto pak = packageOf(List->HitTest(this, QPoint(pixels.x, pixels.y))))
        DblClick.raise(pak);
}

void PublishList::oPackages_Changed(const com::Ref<VocarySrv::Package>& pak, const std::u16string& method)
{
    // Any other method name is ignored.
    if (method == u"INSERT")
        addRow(pak);
    else if (method == u"UPDATE")
        fillRow(List->Item(pak->get_UniqueID()));
    else if (method == u"DELETE")
        List->RemoveRow(List->Item(pak->get_UniqueID()));
}

void PublishList::addRow(const com::Ref<VocarySrv::Package>& pak)
{
    // The row starts blank; fillRow then sets it from the package's id and name and the Publish
    // picture.
    ListItem* row = List->AddRow({}, {}, {});
    row->Tag = com::Variant(pak);
    fillRow(row);
}

void PublishList::fillRow(ListItem* row)
{
    auto pak = row->Tag.toObjectOf<VocarySrv::Package>();
    List->FormatRow(row, pak->get_UniqueID(), pak->get_Name(), u"Publish");
}

const com::MemberTable* PublishList::members() const
{
    // The table is built once, on the first call. The cast picks the no-argument Load, because
    // UserControl::Load is also in scope.
    static const com::MemberTable table = com::MemberTableBuilder<PublishList>(&tlb::kPublishList)
                                              .get("SelectedItem", &PublishList::get_SelectedItem)
                                              .get("Packages", &PublishList::get_Packages)
                                              .putref("Packages", &PublishList::putref_Packages)
                                              .method("Load", static_cast<void (PublishList::*)()>(&PublishList::Load))
                                              .build();
    return &table;
}

} // namespace VocaryUI
