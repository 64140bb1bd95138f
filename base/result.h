// A value, or the short reason why there is none: what every reader of
// outside bytes returns. The caller decides how the user hears the reason.
#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

// The reason alone; converts into a Result of any type, so a failure passes
// up in one line: `if (!read) return read.error();`.
struct Error {
    std::string reason;
};

inline Error Fail(std::string reason) { return Error{std::move(reason)}; }

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only on success.
    T& value() { return std::get<0>(state_); }
    const T& value() const { return std::get<0>(state_); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T release_value() { return std::move(std::get<0>(state_)); }

    // Only on failure.
    const Error& error() const { return std::get<1>(state_); }
    const std::string& reason() const { return error().reason; }

private:
    std::variant<T, Error> state_;
};

// Success without a value, for writers and checks.
struct Done {};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Done) {}
    Result(Error error) : state_(std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return std::get<1>(state_); }
    const std::string& reason() const { return error().reason; }

private:
    std::variant<Done, Error> state_;
};
