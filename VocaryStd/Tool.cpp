#include "VocaryStd/Tool.h"

#include "VocaryStd/Band.h"
#include "VocaryStd/Bar.h"

#include <QAction>
#include <QDockWidget>
#include <QVBoxLayout>
#include <QWidget>

namespace VocaryStd {

Tool::Tool(Band& band, const ToolDef& def)
    : band_(band), name_(def.name), kind_(def.kind), subBand_(def.subBand), caption_(def.caption),
      checkable_(def.checkable)
{
    setObjectName(name_);
    if (kind_ == ToolKind::Form) {
        page_ = new QWidget;
        page_->setObjectName(name_ + QStringLiteral("Page"));
        pageLayout_ = new QVBoxLayout(page_);
        pageLayout_->setContentsMargins(0, 0, 0, 0);
        return;
    }
    action_ = new QAction(caption_, this);
    action_->setObjectName(name_);
    action_->setSeparator(kind_ == ToolKind::Separator);
    action_->setCheckable(checkable_);
    if (kind_ == ToolKind::WindowList)
        action_->setVisible(false);  // a marker: the band lists the windows after it
    setChecked(def.checked);
    connect(action_, &QAction::triggered, this, [this] {
        // The bar, not the click, owns the check state: the handler decides what to do with it.
        if (checkable_)
            action_->setChecked(checked_);
        Q_EMIT clicked(this);
    });
}

Tool::~Tool()
{
    if (form_)
        form_->setParent(band_.bar().parking());
    delete page_;
}

void Tool::setCaption(const QString& caption)
{
    caption_ = caption;
    if (action_)
        action_->setText(caption);
}

void Tool::setToolTip(const QString& tip)
{
    toolTip_ = tip;
    if (action_)
        action_->setToolTip(tip);
}

void Tool::setEnabled(bool enabled)
{
    enabled_ = enabled;
    if (action_)
        action_->setEnabled(enabled);
}

void Tool::setChecked(bool checked)
{
    checked_ = checked;
    if (action_) {
        action_->setCheckable(checkable_ || checked);
        action_->setChecked(checked);
    }
}

void Tool::setForm(QWidget* form)
{
    if (!page_ || form == form_)
        return;
    if (form_) {
        pageLayout_->removeWidget(form_);
        form_->hide();
        form_->setParent(band_.bar().parking());
    }
    form_ = form;
    // Qt's own menu of docks offers a pane's dock only while the pane is in it, never an empty one.
    if (QDockWidget* dock = band_.dock())
        dock->toggleViewAction()->setVisible(form != nullptr);
    if (!form)
        return;
    form->setParent(page_);
    pageLayout_->addWidget(form);
    form->show();
}

void Tool::click()
{
    if (action_ && enabled_)
        action_->trigger();
}

} // namespace VocaryStd
