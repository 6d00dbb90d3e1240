#pragma once

#include <utility>
#include <variant>

namespace support {

// The names are std::expected's, not the tree's dialect, so that the switch
// to it is a change of type only.
// NOLINTBEGIN(readability-identifier-naming)

// The error side of an Expected. Wrapping it keeps a value and an error from
// ever converting into each other when T and E are alike.
template <class E>
class Unexpected {
public:
    explicit Unexpected(E error) : error_(std::move(error)) {}

    const E &error() const & { return error_; }
    E &&error() && { return std::move(error_); }

private:
    E error_;
};

// A value, or the reason there is none. The part of C++23's std::expected the
// tree uses, with its names, so it can become that once the compilers have it.
template <class T, class E>
class Expected {
public:
    using value_type = T;
    using error_type = E;

    Expected(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Expected(Unexpected<E> error) : state_(std::in_place_index<1>, std::move(error).error()) {}

    bool has_value() const noexcept { return state_.index() == 0; }
    explicit operator bool() const noexcept { return has_value(); }

    // value() and error() on the wrong side throw std::bad_variant_access.
    const T &value() const & { return std::get<0>(state_); }
    T &value() & { return std::get<0>(state_); }
    T &&value() && { return std::get<0>(std::move(state_)); }
    const T &operator*() const & { return value(); }
    T &operator*() & { return value(); }
    const T *operator->() const { return &value(); }
    T *operator->() { return &value(); }

    const E &error() const & { return std::get<1>(state_); }
    E &&error() && { return std::get<1>(std::move(state_)); }

private:
    std::variant<T, E> state_;
};

// NOLINTEND(readability-identifier-naming)

} // namespace support
