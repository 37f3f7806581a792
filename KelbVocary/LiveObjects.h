// Counts the library's live objects, so that the library can tell its host whether it may be unloaded.
#pragma once

namespace KelbVocary {

class LiveObject {
public:
    LiveObject() noexcept;
    LiveObject(const LiveObject&) noexcept;
    ~LiveObject();
    LiveObject& operator=(const LiveObject&) noexcept = default;

    static long count() noexcept;
};

} // namespace KelbVocary
