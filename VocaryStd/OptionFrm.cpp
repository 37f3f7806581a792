#include "VocaryStd/OptionFrm.h"

#include "VocaryStd/DialogButtons.h"
#include "VocaryStd/ControlCalls.h"
#include "VocaryStd/Studio.h"
#include "VocaryStd/XmlCfg.h"
#include "KelbVocary/Languages.h"
#include "VocaryUI/LangCheckList.h"
#include "common/KelbWin/KelbWin.h"
#include "interfaces/VocaryUI.h"
#include "platform/com/Control.h"

#include <QFrame>
#include <QPushButton>
#include <QResizeEvent>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

namespace VocaryStd {

namespace {

const typelib::InterfaceDef& langCheckList = VocaryUI::tlb::kLangCheckList;

// How far the lock list stands in from each edge of the tab strip's client area.
constexpr int32_t kInsetTwips = 200;

// The tab strip and the frame below it, placed by the dialog's resize handling rather than by a layout, so
// that the dialog may shrink below what the list needs.
class TabStripArea : public QWidget {
public:
    TabStripArea(QWidget* parent, std::function<void()> resized) : QWidget(parent), resized_(std::move(resized)) {}
    QSize sizeHint() const override { return {360, 380}; }
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        resized_();
    }

private:
    std::function<void()> resized_;
};

} // namespace

OptionFrm::OptionFrm(QWidget* parent) : StudioDialog(QStringLiteral("OptionFrm"), parent)
{
    setWindowTitle(QStringLiteral("Option"));
    auto* layout = new QVBoxLayout(this);
    auto* area = new TabStripArea(this, [this] { Form_Resize(); });
    tabPage_ = new QFrame(area);
    tabPage_->setFrameShape(QFrame::StyledPanel);
    TabStrip = new QTabBar(area);
    TabStrip->setObjectName(QStringLiteral("TabStrip"));
    TabStrip->setDrawBase(false);
    LockList = new VocaryUI::LangCheckList(this);
    LockList->setObjectName(QStringLiteral("LockList"));
    com::ByteStream designed;
    LockList->UserControl::Load(designed);  // its designed properties
    controlPut(*LockList, langCheckList, "NoDefault", com::Variant(true));
    layout->addWidget(area, 1);
    const DialogButtons buttons = addDialogButtons(this, [this] { btnOK_Click(); });
    btnOK = buttons.btnOK;
    btnCancel = buttons.btnCancel;

    while (TabStrip->count() > 0)
        TabStrip->removeTab(0);
    const int tab = TabStrip->addTab(QStringLiteral("Lock Languages"));
    TabStrip->setTabData(tab, QStringLiteral("LockList"));

    // The dialog edits a copy. The copy, like the list, has no default to keep: every language can be
    // unticked.
    com::Ref<KelbVocary::Languages> copy = LanguageLockList()->Clone();
    copy->put_PreserveDefault(false);
    controlPutRef(*LockList, langCheckList, "Languages", com::Variant(copy));
    resize(420, 480);
    finishLoad();
}

QRect OptionFrm::tabStripClientArea() const
{
    return QRect(tabPage_->parentWidget()->mapTo(this, tabPage_->geometry().topLeft()), tabPage_->size());
}

void OptionFrm::resizeEvent(QResizeEvent* event)
{
    StudioDialog::resizeEvent(event);
    Form_Resize();
}

void OptionFrm::Form_Resize()
{
    QWidget* area = TabStrip->parentWidget();
    const int tabsHeight = std::min(TabStrip->sizeHint().height(), area->height());
    TabStrip->setGeometry(0, 0, std::min(TabStrip->sizeHint().width(), area->width()), tabsHeight);
    tabPage_->setGeometry(0, tabsHeight, area->width(), area->height() - tabsHeight);

    // The list stands in by the same margin from every edge; an area smaller than the margins leaves it
    // empty rather than negative.
    const KelbWin::Point inset = KelbWin::TwipsToPixels({kInsetTwips, kInsetTwips});
    const QRect client = tabStripClientArea();
    LockList->setGeometry(client.left() + inset.x, client.top() + inset.y,
                          std::max(0, client.width() - 2 * inset.x), std::max(0, client.height() - 2 * inset.y));
    LockList->raise();
}

void OptionFrm::btnOK_Click()
{
    com::Ref<KelbVocary::Languages> locked = LanguageLockList();
    XmlCfg::DeleteEntries(u"Vocary", u"LanguageLock");
    locked->Assign(controlGet(*LockList, langCheckList, "Languages").toObjectOf<KelbVocary::Languages>());
    locked->TransformNode(XmlCfg::GetOrCreateNode(u"Vocary", u"LanguageLock"));
    SaveConfig();
    accept();
}

} // namespace VocaryStd
