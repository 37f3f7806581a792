/*
 * Tabs carry their key as tab data. A user's click or SelectTab turns into TabClick with that key,
 * while showing the page of a key is a separate call, ShowPage. Pages live in the area widget.
 * This object filters the area's resize events and places every page again at the area's rect less
 * its inset.
 */
#include "VocaryStd/TabPages.h"

#include "common/KelbWin/KelbWin.h"
#include "common/VocaryXWrapper/VocaryXWrapper.h"

#include <QEvent>

#include <algorithm>
#include <QTabBar>
#include <QVBoxLayout>

namespace VocaryStd {

TabPages::TabPages(QWidget* parent) : QWidget(parent), TabStrip(new QTabBar(this)), area_(new QWidget(this))
{
    TabStrip->setObjectName(QStringLiteral("TabStrip"));
    TabStrip->setDrawBase(true);
    area_->setObjectName(QStringLiteral("TabArea"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(TabStrip);
    layout->addWidget(area_, 1);
    area_->installEventFilter(this);
    connect(TabStrip, &QTabBar::tabBarClicked, this, [this](int index) {
        // A click beside the tabs reports index -1 and is ignored.
        if (index >= 0)
            Q_EMIT TabClick(TabStrip->tabData(index).toString());
    });
}

void TabPages::ClearTabs()
{
    // The strip's own signals stay silent while tabs are removed or added.
    const QSignalBlocker quiet(TabStrip);
    while (TabStrip->count() > 0)
        TabStrip->removeTab(0);
}

void TabPages::AddTab(const QString& key, const QString& caption)
{
    const QSignalBlocker quiet(TabStrip);
    const int index = TabStrip->addTab(caption);
    TabStrip->setTabData(index, key);
}

QString TabPages::SelectedKey() const
{
    // With no tabs the current index is -1, whose data is empty, so the key is an empty string.
    return TabStrip->tabData(TabStrip->currentIndex()).toString();
}

void TabPages::AddPage(const QString& key, QWidget* page, int insetTwips)
{
    for (Page& p : pages_) {
        if (p.widget == page) {
            p.key = key;
            p.inset = insetTwips;
            place(p);
            return;
        }
    }
    // Reparenting to the area makes the page's geometry relative to it.
    page->setParent(area_);
    pages_.push_back({key, page, insetTwips});
    place(pages_.back());
}

void TabPages::RemovePage(QWidget* page)
{
    // Only forgets the page: it stays a child of the area and is neither hidden nor deleted.
    std::erase_if(pages_, [page](const Page& p) { return p.widget == page; });
}

void TabPages::ShowPage(const QString& key)
{
    const auto found = std::find_if(pages_.begin(), pages_.end(), [&](const Page& p) { return p.key == key; });
    if (found == pages_.end())
        return;
    for (const Page& p : pages_)
        if (p.widget != found->widget)
            p.widget->hide();
    found->widget->show();
    found->widget->raise();
}

void TabPages::SelectTab(const QString& key)
{
    for (int i = 0; i < TabStrip->count(); ++i) {
        if (TabStrip->tabData(i).toString() == key) {
            TabStrip->setCurrentIndex(i);
            // setCurrentIndex does not raise tabBarClicked, so the key is sent here; an unknown
            // key sends nothing.
            Q_EMIT TabClick(key);
            return;
        }
    }
}

void TabPages::place(const Page& page)
{
    const KelbWin::Point inset = KelbWin::TwipsToPixels({page.inset, page.inset});
    page.widget->setGeometry(area_->rect().adjusted(inset.x, inset.y, -inset.x, -inset.y));
}

bool TabPages::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == area_ && event->type() == QEvent::Resize)
        for (const Page& p : pages_)
            place(p);
    return QWidget::eventFilter(watched, event);
}

} // namespace VocaryStd
