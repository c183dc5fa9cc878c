#include "Application.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

namespace platform {

namespace {

Application* liveApplication = nullptr;

} // namespace

Application::Application(int& argc, char** argv)
    : application_(std::make_unique<QApplication>(argc, argv)) {
    liveApplication = this;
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
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/icons/spektrum-%1.png").arg(size), QSize(size, size));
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
