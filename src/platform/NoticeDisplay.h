#pragma once

#include <functional>
#include <string>

namespace platform {

// Where notices go: facts the user should know once, that are no error (how a file was
// taken). The program shows them in an information box; tests record them.
using NoticeSink = std::function<void(const std::string& message)>;
void setNoticeSink(NoticeSink sink);
void showNotice(const std::string& message);

} // namespace platform
