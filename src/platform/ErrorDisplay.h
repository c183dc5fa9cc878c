#pragma once

#include <exception>
#include <functional>
#include <string>

namespace platform {

// Where error messages go. The program shows them in a message box; tests record them.
using ErrorSink = std::function<void(const std::string& message)>;
void setErrorSink(ErrorSink sink);
void showError(const std::string& message);

// The boundary of a menu command or event handler: an error ends the handler at the step that
// raised it and is shown, and the program goes on.
void runHandler(const std::function<void()>& handler) noexcept;

// The German message for an exception that reached a boundary.
std::string messageOf(std::exception_ptr error);

} // namespace platform
