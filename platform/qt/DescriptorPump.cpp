#include "platform/qt/DescriptorPump.h"

#include <QSocketNotifier>

#include <utility>

namespace qtp {

DescriptorPump::DescriptorPump(int fd, std::function<void()> onReadable)
    : fd_(fd),
      onReadable_(std::move(onReadable)),
      notifier_(std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read))
{
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { dispatch(); });
}

DescriptorPump::~DescriptorPump()
{
    *alive_ = false;
    if (!running_)
        return;
    // Destroyed from its own callback: the notifier is still inside its event handler, so it goes
    // later, silenced.
    notifier_->setEnabled(false);
    QObject::disconnect(notifier_.get(), nullptr, nullptr, nullptr);
    notifier_.release()->deleteLater();
}

void DescriptorPump::setEnabled(bool enabled)
{
    enabled_ = enabled;
    if (!running_)
        notifier_->setEnabled(enabled);
}

void DescriptorPump::dispatch()
{
    if (running_ || !onReadable_)
        return;
    // The notifier stays quiet while the callback runs, so that an event loop the callback spins does
    // not dispatch the same descriptor again underneath it.
    running_ = true;
    notifier_->setEnabled(false);
    std::shared_ptr<bool> alive = alive_;
    std::function<void()> callback = onReadable_;
    callback();
    if (!*alive)
        return;
    running_ = false;
    notifier_->setEnabled(enabled_);
}

} // namespace qtp
