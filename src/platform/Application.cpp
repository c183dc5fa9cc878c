#include "Application.h"

#include "ApplicationStyle.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace platform {

Application::Application(int& argc, char** argv)
    : application_(std::make_unique<QApplication>(argc, argv)) {
    // The application object owns its style.
    QApplication::setStyle(new ApplicationStyle);
}

Application::~Application() = default;

void installGermanKeyNames() {
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_de"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // From here on the application object owns it.
        QCoreApplication::installTranslator(translator.release());
    }
}

void setApplicationName(const std::string& name) {
    QCoreApplication::setApplicationName(QString::fromStdString(name));
}

int runMessageLoop() {
    return QApplication::exec();
}

} // namespace platform
