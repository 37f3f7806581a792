// The live objects of one class in the order of their creation, held without a reference: an object enters
// at its construction and leaves at its destruction. Walks run over a snapshot, so that the host's event
// handlers may create and destroy objects while a walk raises their events.
#pragma once

#include "platform/com/Object.h"

#include <cstdint>
#include <map>
#include <vector>

namespace VocaryX {

template <class T>
class LiveObjects {
public:
    // Gives the object's number: 1 for the first of the process, counting up, never reused.
    uint32_t add(T& object)
    {
        const uint32_t number = next_++;
        live_.emplace(number, com::WeakRef<T>(&object));
        return number;
    }
    void remove(uint32_t number) { live_.erase(number); }
    size_t count() const { return live_.size(); }

    // Calls fn on every object that lived when the walk began and still lives at its turn, holding a
    // reference on it during the call. Objects made during the walk wait for the next one.
    template <class Fn>
    void forEach(Fn&& fn) const
    {
        std::vector<com::WeakRef<T>> snapshot;
        snapshot.reserve(live_.size());
        for (const auto& [number, object] : live_)
            snapshot.push_back(object);
        for (const com::WeakRef<T>& weak : snapshot)
            if (com::Ref<T> object = weak.lock())
                fn(*object);
    }

private:
    uint32_t next_ = 1;
    std::map<uint32_t, com::WeakRef<T>> live_;
};

} // namespace VocaryX
