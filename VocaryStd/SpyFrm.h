// The spy pane of the studio, docked in the main window's band "Spy": the live tree of the hosts that a spy
// server registers. It binds to the server's registry when it loads and polls it every 2000 ms; selecting an
// object queries its host and shows the answers in the property pane and its log in the message pane. The
// studio works on when no spy server answers: the pane then says so and tries again, after longer and longer
// pauses, each try waiting only a moment, so that a server that has stopped never holds the studio up.
#pragma once

#include "VocaryStd/PaneFrm.h"
#include "VocarySrv/Project.h"
#include "platform/com/Variant.h"
#include "platform/rpc/BackOff.h"

#include <chrono>

#include <functional>

class QTimer;

namespace VocaryStd {

class SpyView;

class SpyFrm : public PaneFrm {
    Q_OBJECT
public:
    // Gives the spy server's registry: null or an error when no server answers.
    using RegistrySource = std::function<com::Ref<com::Object>()>;
    // The source the panes use (tests give their own); null restores the spy server's VocarySpyHelper.
    static void setRegistrySource(RegistrySource source);

    // The longest a poll waits on the spy server for one answer, and the pauses between tries after a
    // failure (from the first, doubled after each further failure, up to the longest).
    static constexpr std::chrono::milliseconds kPollWait{50};
    static constexpr std::chrono::milliseconds kFirstBackOff{4000};
    static constexpr std::chrono::milliseconds kLongestBackOff{60000};
    // Tests on slow builds widen the poll's wait (kPollWait unless set).
    static void setPollWait(std::chrono::milliseconds wait);

    // Reaches the spy server once, starting it when none runs, so that the studio's own run-time objects,
    // which wait only a moment on the server, find it running. False when it cannot be had.
    static bool ReachSpyServer();

    SpyFrm();
    ~SpyFrm() override;

    SpyView* view() const { return View; }
    QTimer* timer() const { return Timer; }
    void ResizeHandling() override;

    // The poll: the registry's Spy, or another try at binding while no server answers. A tick that comes
    // while the previous one runs, or while the pause after a failure lasts, does nothing.
    void Timer_Timer();
    // The pauses between tries while the server does not answer.
    rpc::BackOff& backOff() { return backOff_; }
    // The pane's answers to the tree's events.
    void View_Click(const com::Ref<com::Object>& o);
    void View_RMouse(const com::Ref<com::Object>& o);

    const std::u16string& selectedKey() const { return SelectedKey; }
    const com::Variant& selectedValue() const { return SelectedValue; }

protected:
    void ToolClick(Tool* tool) override;

private:
    void Form_Load();
    bool bind();
    void lost();
    std::chrono::milliseconds userWait() const;
    com::Ref<VocarySrv::Project> selectedProject() const;

    SpyView* View;
    QTimer* Timer;
    std::u16string SelectedKey;
    com::Variant SelectedValue;
    bool Busy = false;
    bool bound_ = false;
    rpc::BackOff backOff_{kFirstBackOff, kLongestBackOff};
};

} // namespace VocaryStd
