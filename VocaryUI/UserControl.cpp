/*
 * Counts live controls and supplies the plumbing every control shares: property-bag persistence,
 * change notification by dispatch id, error reporting and the reference held for a parent widget.
 * InitNew and Load hand the work to the derived class's property handlers and then clear the dirty
 * flag. Save only writes. A parent widget owns one reference. It is taken at construction or on
 * ParentChange and given back once the control has no parent.
 */
#include "VocaryUI/UserControl.h"

#include "common/KelbWin/KelbWin.h"
#include "platform/qt/Prompt.h"

#include <QEvent>
#include <QMetaMethod>

#include <atomic>

namespace VocaryUI {

namespace {

// Raised in every constructor and lowered in every destructor; liveControls reads it.
std::atomic<long> liveCount{0};

} // namespace

UserControl::UserControl(const typelib::ClassDef& cls, QWidget* parent) : QWidget(parent), class_(cls)
{
    ++liveCount;
    setObjectName(QString::fromLatin1(cls.name.data(), qsizetype(cls.name.size())));
    if (parent) {
        // The flag records that the parent's reference is taken, so a later ParentChange does not
        // take a second one.
        AddRef();
        parentReference_ = true;
    }
}

UserControl::~UserControl()
{
    --liveCount;
}

long UserControl::liveControls()
{
    return liveCount.load();
}

void UserControl::InitNew()
{
    InitProperties();
    // Handlers that call PropertyChanged while initialising would mark the control dirty, so the
    // flag is cleared afterwards.
    SetDirty(false);
}

void UserControl::Load(com::ByteStream& stream)
{
    PropertyBag bag = PropertyBag::load(stream);
    ReadProperties(bag);
    SetDirty(false);
}

void UserControl::Save(com::ByteStream& stream) const
{
    PropertyBag bag;
    WriteProperties(bag);
    bag.save(stream);
}

int UserControl::TwipsToPixelsX(int32_t twips)
{
    // Zero on the other axis lets one coordinate be converted on its own.
    return KelbWin::TwipsToPixels({twips, 0}).x;
}

int UserControl::TwipsToPixelsY(int32_t twips)
{
    return KelbWin::TwipsToPixels({0, twips}).y;
}

void UserControl::PropertyChanged(std::string_view name)
{
    SetDirty(true);
    // With no default interface, or a name it lacks, the control still turns dirty but the site
    // gets no notification.
    const typelib::MemberDef* member = class_.defaultInterface ? class_.defaultInterface->find(name) : nullptr;
    if (member)
        notifyChanged(member->dispid);
}

void UserControl::reportError(int32_t number, const std::u16string& description) noexcept
{
    try {
        if (isSignalConnected(QMetaMethod::fromSignal(&UserControl::ErrorRaised))) {
            Q_EMIT ErrorRaised(int(number), QString::fromStdU16String(description));
            return;
        }
        // Nobody listens to ErrorRaised, so the error is shown in a critical message box titled
        // with the class name.
        qtp::prompts().MsgBox(description, qtp::mb::OKOnly | qtp::mb::Critical, com::fromUtf8(class_.name));
    } catch (...) {
        // Nothing is left to report to.
    }
}

bool UserControl::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange) {
        // The parent holds one reference; a control that leaves every parent lives on its references.
        if (parentWidget() && !parentReference_) {
            AddRef();
            parentReference_ = true;
        } else if (!parentWidget() && parentReference_) {
            parentReference_ = false;
            // When the parent's reference is the last one, deleteLater defers destruction to the
            // event loop instead of releasing it inside the control's own event().
            if (refCount() == 1)
                deleteLater();
            else
                Release();
        }
    }
    return QWidget::event(event);
}

} // namespace VocaryUI
