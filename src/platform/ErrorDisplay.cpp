/*
 * Turns exceptions into German text and passes it to one replaceable sink, a message box until
 * another is set. runHandler catches whatever a handler throws, messageOf rethrows it to find its
 * type, and showError hands the text to the sink.
 */
#include "ErrorDisplay.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>
#include <new>

namespace platform {

namespace {

void showInMessageBox(const std::string& message) {
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(),
                          QString::fromStdString(message));
}

ErrorSink& currentSink() {
    static ErrorSink sink = showInMessageBox;
    return sink;
}

} // namespace

// An empty sink brings the message box back, so the stored function can always be called.
void setErrorSink(ErrorSink sink) { currentSink() = sink ? std::move(sink) : showInMessageBox; }

void showError(const std::string& message) { currentSink()(message); }

std::string messageOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        // Caught ahead of std::exception, its base, whose what() would give the library's own
        // text.
        return "Nicht gen\u00FCgend Arbeitsspeicher.";
    } catch (const std::exception& exception) {
        return exception.what();
    } catch (...) {
        return "Unbekannter Fehler.";
    }
}

void runHandler(const std::function<void()>& handler) noexcept {
    try {
        handler();
    } catch (...) {
        showError(messageOf(std::current_exception()));
    }
}

} // namespace platform
