#include "Application.h"

#include "ApplicationStyle.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QLibraryInfo>
#include <QTranslator>

#include <clocale>

namespace platform {

namespace {

Application* liveApplication = nullptr;

// A PNG read by Qt's own reader without detecting the format: detection loads every
// image-format plugin installed, about 10 ms of the start-up.
QPixmap readPng(const QString& path) {
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

} // namespace

Application::Application(int& argc, char** argv)
    : application_(std::make_unique<QApplication>(argc, argv)) {
    // QApplication takes the user's whole locale for the C library, so that under a German
    // one printf wrote "630,20000": the status readout, the log and its CSV (comma separated)
    // keep a decimal point whatever the user's language.
    std::setlocale(LC_NUMERIC, "C");
    liveApplication = this;
    // The application object owns its style.
    QApplication::setStyle(new ApplicationStyle);
}

Application::~Application() {
    if (liveApplication == this) {
        liveApplication = nullptr;
    }
}

void Application::closeBeforeImmediateExit() {
    if (liveApplication != nullptr) {
        liveApplication->application_.reset();
    }
}

void installGermanKeyNames() {
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_de"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // From here on the application object owns it.
        QCoreApplication::installTranslator(translator.release());
    }
}

void setDesktopIdentity(const std::string& desktopFileName) {
    QGuiApplication::setDesktopFileName(QString::fromStdString(desktopFileName));
    // Only the sizes a window manager shows for a window (title bar, task switcher): Qt sends every
    // size of the icon to the X server, twice, and the window manager reads them all before it
    // maps the window, so the larger theme sizes (in the icon theme for menus) would slow the
    // start.
    QIcon icon;
    for (const int size : {16, 32, 48}) {
        icon.addPixmap(readPng(QStringLiteral(":/icons/spektrum-%1.png").arg(size)));
    }
    QApplication::setWindowIcon(icon);
}

void setApplicationName(const std::string& name) {
    QCoreApplication::setApplicationName(QString::fromStdString(name));
}

int runMessageLoop() {
    return QApplication::exec();
}

} // namespace platform
