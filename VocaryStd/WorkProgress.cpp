/*
 * Wraps a window-modal QProgressDialog, which Qt itself shows once the showAfter() wait has passed
 * since the constructor's setValue(0). Each step() first refuses if Cancel was pressed, then moves
 * the bar to the step's place and runs pending events so the studio repaints. It then hands a
 * shown dialog to the test watcher and checks Cancel again. report() gives the same step to the
 * service, and finish() ends the dialog so it cannot appear later.
 */
#include "VocaryStd/WorkProgress.h"

#include "VocaryStd/FormText.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProgressDialog>

namespace VocaryStd {

namespace {

// The wait and the watcher are shared by every WorkProgress in the process, so a test that sets
// them affects each dialog made afterwards.
std::chrono::milliseconds& showAfter()
{
    static std::chrono::milliseconds wait = WorkProgress::kShowAfter;
    return wait;
}

std::function<void(WorkProgress&)>& watcher()
{
    static std::function<void(WorkProgress&)> watching;
    return watching;
}

QString studioText(const std::u16string& text) { return QString::fromStdU16String(TranslateStudioText(text)); }

} // namespace

WorkProgress::WorkProgress(QWidget* parent, std::u16string title, std::u16string step, size_t steps,
                           Stopping stopping)
    : dialog_(new QProgressDialog(parent)), step_(studioText(step))
{
    dialog_->setObjectName(QStringLiteral("Progress"));
    dialog_->setWindowTitle(studioText(title));
    dialog_->setWindowModality(Qt::WindowModal);
    // With both off, the dialog stays open and keeps its state when the last step reaches the
    // maximum, and only finish() ends it.
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    if (stopping == Stopping::Offered)
        dialog_->setCancelButtonText(studioText(u"Cancel"));
    else
        dialog_->setCancelButton(nullptr);
    dialog_->setRange(0, int(steps));
    dialog_->setMinimumDuration(int(showAfter().count()));
    dialog_->setValue(0);  // the dialog's clock starts here
}

WorkProgress::~WorkProgress() { delete dialog_; }

// With steps 3, the first call runs step(0, 3, name): the bar shows 1 of 3 and next_ becomes 1, so
// the next call is step 1.
bool WorkProgress::step(std::u16string_view name) { return step(next_, size_t(dialog_->maximum()), name); }

bool WorkProgress::step(size_t step, size_t steps, std::u16string_view name)
{
    if (stopped_ || dialog_->wasCanceled()) {
        stopped_ = true;
        return false;
    }
    next_ = step + 1;
    dialog_->setMaximum(int(steps));
    dialog_->setLabelText(step_ + QLatin1Char(' ') + QStringView(name).toString());
    // Past the wait the dialog shows itself.
    dialog_->setValue(int(step) + 1);
    // The studio repaints between steps; the user's clicks and keys reach only the dialog, once it shows.
    QCoreApplication::processEvents(dialog_->isVisible() ? QEventLoop::AllEvents
                                                         : QEventLoop::ExcludeUserInputEvents);
    if (dialog_->isVisible() && watcher())
        watcher()(*this);
    if (dialog_->wasCanceled()) {
        stopped_ = true;
        return false;
    }
    return true;
}

VocarySrv::StepReport WorkProgress::report()
{
    // The returned function calls step on this object, so it must not be used after the
    // WorkProgress is destroyed.
    return [this](size_t step, size_t steps, std::u16string_view name) { return this->step(step, steps, name); };
}

void WorkProgress::finish()
{
    // A reset stops the clock that shows the dialog after its wait; the dialog closes only by itself.
    dialog_->reset();
    dialog_->hide();
}

void WorkProgress::setShowAfter(std::chrono::milliseconds wait) { showAfter() = wait; }

void WorkProgress::setWatcher(std::function<void(WorkProgress&)> watcher) { VocaryStd::watcher() = std::move(watcher); }

} // namespace VocaryStd
