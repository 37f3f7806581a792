// The progress of the studio's long work (a save, a backup, a restore, a publish). Once the work has run for
// about a second a progress dialog shows which step runs, a volume or a file, and between two steps the
// studio repaints and serves its connections. Work that can stop safely between two steps offers Cancel:
// the next step then refuses to start, and the work ends there.
#pragma once

#include "VocarySrv/StepReport.h"

#include <QString>

#include <chrono>
#include <functional>
#include <string>

class QProgressDialog;
class QWidget;

namespace VocaryStd {

class WorkProgress {
public:
    // How long the work runs before the dialog shows.
    static constexpr std::chrono::milliseconds kShowAfter{1000};

    enum class Stopping { Offered, NotOffered };

    // title: the dialog's caption; step: what each step does, before the step's name ("Saving volume:");
    // both are English texts looked up as keys. steps: how many there are, as far as known now.
    WorkProgress(QWidget* parent, std::u16string title, std::u16string step, size_t steps, Stopping stopping);
    ~WorkProgress();
    WorkProgress(const WorkProgress&) = delete;
    WorkProgress& operator=(const WorkProgress&) = delete;

    // Starts the next step, on `name`. False when the user asked to stop: the step is not to be taken.
    bool step(std::u16string_view name);
    // The same for a step whose place and count the work tells.
    bool step(size_t step, size_t steps, std::u16string_view name);
    // The form the service takes.
    VocarySrv::StepReport report();
    // The work has ended: the dialog goes, and does not show later. Called before the outcome is told, as
    // the dialog would otherwise show itself, finished, over the message once its wait is over.
    void finish();

    // True once a step was refused: the work ended before its end.
    bool stopped() const { return stopped_; }
    QProgressDialog* dialog() const { return dialog_; }

    // Tests: the wait before the dialog shows (kShowAfter unless set), and a watcher told of every step
    // once it is shown, which may press Cancel as a user would.
    static void setShowAfter(std::chrono::milliseconds wait);
    static void setWatcher(std::function<void(WorkProgress&)> watcher);

private:
    QProgressDialog* dialog_;
    QString step_;  // translated once, shown before each step's name
    size_t next_ = 0;
    bool stopped_ = false;
};

} // namespace VocaryStd
