#include "VocaryX/SectionTable.h"

#include "VocaryX/DictionaryParser.h"

#include <algorithm>
#include <mutex>

namespace VocaryX {

namespace {

// Held while lines are deferred or stored. A table's lines are stored once per read of a file, so one lock
// for every table is not in the way of lookups.
std::mutex& deferring()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

[[gnu::hot]] void SectionTable::DeferLines(const std::shared_ptr<const DictionaryImage>& image, size_t begin,
                                         size_t end)
{
    if (begin >= end)
        return;
    // The lines of one image at most wait: those of an earlier one are stored first, which lets that image
    // go as soon as the lines of the new one are stored.
    if (deferred_.load(std::memory_order_acquire) && deferredLines_.back().image != image)
        storeDeferred();
    const std::lock_guard lock(deferring());
    // An image read again (a reload that found the same text) gives the same lines again: when they wait
    // already, storing them twice would give what storing them once gives, so they wait once.
    const bool waiting = std::any_of(deferredLines_.begin(), deferredLines_.end(), [&](const DeferredLines& lines) {
        return lines.image == image && lines.begin == begin && lines.end == end;
    });
    if (!waiting)
        deferredLines_.push_back({image, begin, end});
    ++version_;
    deferred_.store(true, std::memory_order_release);
}

void SectionTable::storeDeferred() const
{
    const std::lock_guard lock(deferring());
    if (!deferred_.load(std::memory_order_relaxed))
        return;  // another thread stored them meanwhile
    for (const DeferredLines& lines : deferredLines_)
        DictionaryParser::storeLines(lines.image, lines.begin, lines.end, entries_);
    deferredLines_.clear();
    deferred_.store(false, std::memory_order_release);
}

std::optional<std::string_view> SectionTable::settleAndFind(const FoldedView& key) const
{
    storeDeferred();
    return entries_.find(key);
}

size_t SectionTable::waitingReads() const
{
    const std::lock_guard lock(deferring());
    return deferredLines_.size();
}

} // namespace VocaryX
