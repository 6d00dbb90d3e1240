#pragma once

#include <QString>

#include <utility>
#include <variant>

namespace skin {

// Why a skin could not be read; shown to developers, never to the user.
struct SkinError {
    QString message;
};

// A value or the reason there is none (C++20 has no std::expected yet).
template <class T>
class Result {
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(SkinError error) : m_state(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T &value() const & { return std::get<0>(m_state); }
    T &value() & { return std::get<0>(m_state); }
    T &&value() && { return std::get<0>(std::move(m_state)); }

    // Empty message when ok(), so callers can log it unconditionally.
    QString errorMessage() const { return ok() ? QString() : std::get<1>(m_state).message; }

private:
    std::variant<T, SkinError> m_state;
};

} // namespace skin
