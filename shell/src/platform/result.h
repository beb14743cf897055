/*
 * Keeps a value or an error and has callers test ok() before touching either. Reading the wrong
 * side trips an assert, so the order matters. The void form carries only success or failure.
 */
#pragma once
// A value or the exact text of what went wrong. Errors cross C callbacks as
// values, never as exceptions.

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace vindra {

struct Error {
  std::string message;
};

inline Error make_error(std::string message) { return Error{std::move(message)}; }

template <typename T>
class [[nodiscard]] Result {
 public:
  // Left implicit so that a function can return a plain T or make_error(...) directly.
  Result(T value) : storage_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : storage_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return storage_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & {
    assert(ok());
    return std::get<0>(storage_);
  }
  const T& value() const& {
    assert(ok());
    return std::get<0>(storage_);
  }
  // Moves the value out of a temporary Result, so move-only types can be taken.
  T&& value() && {
    assert(ok());
    return std::get<0>(std::move(storage_));
  }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const std::string& error() const {
    assert(!ok());
    return std::get<1>(storage_).message;
  }

 private:
  std::variant<T, Error> storage_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error.message)), failed_(true) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const {
    assert(failed_);
    return error_;
  }

 private:
  std::string error_;
  // Kept apart from the text, so an error with an empty message still counts as failed.
  bool failed_ = false;
};

using Status = Result<void>;

}  // namespace vindra
