// Exception types raised inside operations and caught at their boundaries.
#pragma once

#include <stdexcept>
#include <string>

namespace lx {

// A failure whose text is shown to the user.
class Error : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A text that could not be converted into a value (dates, numbers, code texts).
class EConvertError : public Error {
public:
  using Error::Error;
};

// Replaces each "%s" and "%d" of a message, in order, by the next argument (numbers come as text).
std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args);

} // namespace lx
