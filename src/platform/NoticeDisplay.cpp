/*
 * Passes notices to one process-wide function, a modal message box until another is set.
 */
#include "NoticeDisplay.h"

#include <QApplication>
#include <QMessageBox>

namespace platform {

namespace {

void showInMessageBox(const std::string& message) {
    QMessageBox::information(QApplication::activeWindow(), QApplication::applicationName(),
                             QString::fromStdString(message));
}

NoticeSink& currentSink() {
    static NoticeSink sink = showInMessageBox;
    return sink;
}

} // namespace

void setNoticeSink(NoticeSink sink) {
    // An empty function would throw std::bad_function_call when called, so it brings the message
    // box back.
    currentSink() = sink ? std::move(sink) : showInMessageBox;
}

void showNotice(const std::string& message) {
    currentSink()(message);
}

} // namespace platform
