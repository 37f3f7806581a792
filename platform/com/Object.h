// Reference-counted objects: the base of every automation object, strong `Ref<T>` and weak `WeakRef<T>`.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

namespace com {

class MemberTable;
class EventHub;
template <class T>
class Ref;
template <class T, class... Args>
Ref<T> make(Args&&... args);

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    void AddRef() const noexcept { refs_.fetch_add(1, std::memory_order_relaxed); }
    void Release() const noexcept
    {
        if (releaseSole()) {
            delete this;
            return;
        }
        if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    // Lets go of the caller's reference when it is the only one and no weak reference names the object: the
    // count reads 0, and the caller must end the object at once, as Release would (a holder that knows the
    // object's class and ends it itself). False, and nothing changes, otherwise.
    bool releaseSole() const noexcept
    {
        // No other thread holds a reference or can take one (a new reference comes from a reference held, or
        // from a weak one), so the count ends without a locked change. The load's acquire orders every other
        // holder's use, which each ended with a releasing decrement, before the end, as the decrement's
        // would. The count reads 0 while the object ends, as after a decrement.
        if (refs_.load(std::memory_order_acquire) != 1 || weak_)
            return false;
        refs_.store(0, std::memory_order_relaxed);
        return true;
    }
    long refCount() const noexcept { return refs_.load(); }

    // The members that late-bound callers reach by name or dispatch id; null when the class has none.
    virtual const MemberTable* members() const { return nullptr; }

    // Late-bound subscribers to this object's events (created on first use).
    EventHub& eventHub();
    EventHub* eventHubIfAny() const noexcept { return hub_; }

    struct WeakBlock {
        std::atomic<long> count{1};   // one for the object itself while it lives
        std::atomic<bool> alive{true};
        // Held while a weak reference takes a strong one and while the object ends, so that a weak reference
        // never reads the count of an object whose memory is gone: it either finds the object ending (its
        // count 0, or the block marked) or takes its reference before the last one goes.
        std::atomic<bool> busy{false};
        void hold() noexcept
        {
            while (busy.exchange(true, std::memory_order_acquire)) {
                while (busy.load(std::memory_order_relaxed)) {
                }
            }
        }
        void letGo() noexcept { busy.store(false, std::memory_order_release); }
    };

private:
    friend struct WeakAccess;
    template <class T, class... Args>
    friend Ref<T> make(Args&&... args);
    bool tryAddRef() const noexcept;
    // The reference that make gives the object it has just made. No other thread can hold a reference to it
    // yet (one that took a reference to an object whose count reads 0 could see it end under it), so unless
    // its constructor kept a reference to it, the count is set without a locked change.
    void addFirstRef() const noexcept
    {
        if (refs_.load(std::memory_order_relaxed) == 0)
            refs_.store(1, std::memory_order_relaxed);
        else
            AddRef();
    }
    WeakBlock* weakBlock() const;

    mutable std::atomic<long> refs_{0};
    mutable WeakBlock* weak_ = nullptr;
    EventHub* hub_ = nullptr;
};

template <class T>
class Ref {
public:
    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}
    Ref(T* p) noexcept : p_(p)
    {
        if (p_)
            p_->AddRef();
    }
    Ref(const Ref& o) noexcept : Ref(o.p_) {}
    Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) noexcept : Ref(static_cast<T*>(o.get()))
    {
    }
    ~Ref()
    {
        if (p_)
            p_->Release();
    }
    Ref& operator=(Ref o) noexcept
    {
        std::swap(p_, o.p_);
        return *this;
    }

    T* get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    T& operator*() const noexcept { return *p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    void reset() noexcept { Ref().swapWith(*this); }

    // Takes over a reference that the caller already owns.
    static Ref adopt(T* p) noexcept
    {
        Ref r;
        r.p_ = p;
        return r;
    }
    T* detach() noexcept { return std::exchange(p_, nullptr); }

    template <class U>
    friend bool operator==(const Ref& a, const Ref<U>& b) noexcept
    {
        return static_cast<const Object*>(a.get()) == static_cast<const Object*>(b.get());
    }
    friend bool operator==(const Ref& a, std::nullptr_t) noexcept { return a.p_ == nullptr; }

private:
    void swapWith(Ref& o) noexcept { std::swap(p_, o.p_); }
    T* p_ = nullptr;
};

template <class T, class... Args>
Ref<T> make(Args&&... args)
{
    T* made = new T(std::forward<Args>(args)...);
    made->addFirstRef();
    return Ref<T>::adopt(made);
}

template <class T, class U>
Ref<T> cast(const Ref<U>& r)
{
    return Ref<T>(dynamic_cast<T*>(r.get()));
}

struct WeakAccess {
    static Object::WeakBlock* block(const Object* o) { return o->weakBlock(); }
    static bool tryAddRef(const Object* o) { return o->tryAddRef(); }
    static void drop(Object::WeakBlock* b) noexcept
    {
        if (b && b->count.fetch_sub(1) == 1)
            delete b;
    }
};

// A back link that does not keep its target alive (a member to its collection, a language to its set).
template <class T>
class WeakRef {
public:
    WeakRef() noexcept = default;
    WeakRef(T* p) { assign(p); }
    WeakRef(const Ref<T>& r) { assign(r.get()); }
    WeakRef(const WeakRef& o) : p_(o.p_), b_(o.b_)
    {
        if (b_)
            b_->count.fetch_add(1);
    }
    WeakRef& operator=(const WeakRef& o)
    {
        WeakRef tmp(o);
        std::swap(p_, tmp.p_);
        std::swap(b_, tmp.b_);
        return *this;
    }
    ~WeakRef() { WeakAccess::drop(b_); }

    Ref<T> lock() const
    {
        if (!b_ || !b_->alive.load())
            return {};
        b_->hold();
        const bool taken = b_->alive.load(std::memory_order_relaxed) && WeakAccess::tryAddRef(p_);
        b_->letGo();
        return taken ? Ref<T>::adopt(p_) : Ref<T>();
    }
    bool expired() const noexcept { return !b_ || !b_->alive.load(); }
    // The raw pointer for identity comparisons only; never dereference it.
    const T* peek() const noexcept { return expired() ? nullptr : p_; }

private:
    void assign(T* p)
    {
        if (!p)
            return;
        p_ = p;
        b_ = WeakAccess::block(p);
        b_->count.fetch_add(1);
    }
    T* p_ = nullptr;
    Object::WeakBlock* b_ = nullptr;
};

} // namespace com
