#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// Every error the program raises carries a German text meant for the user.
class Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A file could not be opened, read, written or closed.
class InOutError : public Error {
  public:
    using Error::Error;
};

// A floating-point division by zero was about to happen.
class DivisionError : public Error {
  public:
    using Error::Error;
};

// Bytes that are not a picture the program can use.
class GraphicError : public Error {
  public:
    using Error::Error;
};

// The clipboard holds nothing the program can take.
class ClipboardError : public Error {
  public:
    using Error::Error;
};

// Wraps a file name in German quotation marks for messages.
std::string quoted(const std::string& fileName);

} // namespace platform
