#pragma once

#include <memory>

namespace tov {

// A list or map that a module keeps, in one of three conditions: unset (it holds nothing),
// cleared (it holds the empty text) or set (it holds a value). Every store makes a new
// object, so a value watcher can tell a replaced table from the same one by identity.
template <class T> class Held {
public:
    // Unset.
    Held() = default;
    // Set to the value.
    Held(T value)
        : _state(State::Set)
        , _value(std::make_shared<const T>(std::move(value))) {}
    // Cleared: the empty text.
    static Held cleared() {
        Held held;
        held._state = State::Cleared;
        return held;
    }

    bool isUnset() const { return _state == State::Unset; }
    bool isCleared() const { return _state == State::Cleared; }
    bool isSet() const { return _state == State::Set; }
    // The emptiness test: unset, cleared, and a value without entries are empty.
    bool isEmpty() const { return !isSet() || _value->isEmpty(); }

    // The value; an empty one unless set.
    const T& value() const { return _value ? *_value : none(); }
    const T& operator*() const { return value(); }
    const T* operator->() const { return &value(); }
    // The stored object: the same for every copy of one store, null unless set.
    std::shared_ptr<const void> identity() const { return _value; }

    // Same condition and equal contents.
    bool operator==(const Held& other) const {
        return _state == other._state && value() == other.value();
    }

private:
    enum class State : unsigned char { Unset, Cleared, Set };
    static const T& none() {
        static const T empty;
        return empty;
    }

    State _state = State::Unset;
    std::shared_ptr<const T> _value;
};

} // namespace tov
