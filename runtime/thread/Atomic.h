// Atomic integers and pointers. Every operation is one indivisible read-modify-write of the whole value and
// orders memory like a full barrier.
#pragma once

#include <atomic>

namespace Qel::Thread {

// Instantiated for int, unsigned int, long long and unsigned long long.
template <typename T>
class AtomicInt {
public:
    using ValueType = T;

    // Constant-initialised in static storage, so counters and flags work from static initialisers on.
    constexpr AtomicInt() = default;
    constexpr AtomicInt(ValueType n) : mValue(n) {}  // NOLINT: converts from the value type like the plain integer
    AtomicInt(const AtomicInt& other) : mValue(other.GetValue()) {}
    AtomicInt& operator=(const AtomicInt& other) {
        mValue.store(other.GetValue());
        return *this;
    }

    ValueType GetValue() const { return mValue.load(); }
    operator ValueType() const { return mValue.load(); }

    // Exchanges the value and returns the previous one.
    ValueType SetValue(ValueType n) { return mValue.exchange(n); }
    // Replaces the value with n when it equals condition; true when it did.
    bool SetValueConditional(ValueType n, ValueType condition) { return mValue.compare_exchange_strong(condition, n); }

    ValueType Increment() { return mValue.fetch_add(1) + 1; }
    ValueType Decrement() { return mValue.fetch_sub(1) - 1; }
    ValueType Add(ValueType n) { return mValue.fetch_add(n) + n; }

    ValueType operator=(ValueType n) {
        mValue.store(n);
        return n;
    }
    ValueType operator+=(ValueType n) { return Add(n); }
    // Adds the two's complement, so unsigned values wrap.
    ValueType operator-=(ValueType n) { return Add(static_cast<ValueType>(ValueType(0) - n)); }
    ValueType operator++() { return Increment(); }
    ValueType operator--() { return Decrement(); }
    ValueType operator++(int) { return mValue.fetch_add(1); }

private:
    std::atomic<ValueType> mValue{};
};

// A pointer with the same guarantees.
class AtomicPointer {
public:
    constexpr AtomicPointer() = default;
    constexpr explicit AtomicPointer(void* p) : mValue(p) {}

    void* GetValue() const { return mValue.load(); }
    // Exchanges the pointer and returns the previous one.
    void* SetValue(void* p) { return mValue.exchange(p); }

private:
    std::atomic<void*> mValue{nullptr};
};

}  // namespace Qel::Thread
