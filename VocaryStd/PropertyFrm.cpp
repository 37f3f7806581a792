/*
 * Docks a PropertyList that fills the pane. The constructor loads at once, so any collection given
 * later is bound to the list immediately. A right click on the list opens the pane's Blank band.
 */
#include "VocaryStd/PropertyFrm.h"

#include "VocaryStd/PropertyList.h"
#include "common/KelbWin/KelbWin.h"

namespace VocaryStd {

PropertyFrm::PropertyFrm() : PaneFrm(QStringLiteral("PropertyFrm")), List(new PropertyList(this))
{
    connect(List, &PropertyList::RMouse, this, [this] { popUpBand(QStringLiteral("Blank")); });
    Form_Load();
}

void PropertyFrm::putref_PropValues(const com::Ref<PropValues>& values)
{
    PropValues_ = values;
    if (loaded_)
        Form_Load();
}

void PropertyFrm::Form_Load()
{
    List->putref_PropValues(PropValues_);
    loaded_ = true;
    finishLoad();
}

void PropertyFrm::ResizeHandling()
{
    const KelbWin::Point size = KelbWin::TwipsToPixels(KelbWin::GetClientSizeTwips(this));
    List->setGeometry(0, 0, std::max(0, size.x), std::max(0, size.y));
}

} // namespace VocaryStd
