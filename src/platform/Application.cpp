#include "Application.h"

#include "ApplicationStyle.h"

#include <QApplication>
#include <QIcon>
#include <QIconEngine>
#include <QImageReader>
#include <QLibraryInfo>
#include <QTranslator>

#include <clocale>
#include <utility>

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

// The window icon: the pictures it is made of, handed out as they are at their own sizes, which
// is all the window system asks for. Qt's own icon engine keeps every pixmap it hands out in the
// pixmap cache, and the cache's first entry starts its clean-up timer, which then woke the idle
// program half a minute after its window was made. Everything else goes to Qt's engine.
class WindowIconEngine : public QIconEngine {
  public:
    explicit WindowIconEngine(QList<QPixmap> pictures) : pictures_(std::move(pictures)) {
        for (const QPixmap& picture : pictures_) {
            others_.addPixmap(picture);
        }
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        others_.paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        if (mode == QIcon::Normal) {
            for (const QPixmap& picture : pictures_) {
                if (picture.size() == size) {
                    return picture;
                }
            }
        }
        return others_.pixmap(size, 1.0, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return others_.actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return others_.availableSizes(mode, state);
    }
    bool isNull() override { return pictures_.isEmpty(); }
    QString key() const override { return QStringLiteral("WindowIconEngine"); }
    QIconEngine* clone() const override { return new WindowIconEngine(pictures_); }

  private:
    QList<QPixmap> pictures_;
    QIcon others_;
};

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
    QList<QPixmap> pictures;
    for (const int size : {16, 32, 48}) {
        pictures.append(readPng(QStringLiteral(":/icons/spektrum-%1.png").arg(size)));
    }
    QApplication::setWindowIcon(QIcon(new WindowIconEngine(std::move(pictures))));
}

void setApplicationName(const std::string& name) {
    QCoreApplication::setApplicationName(QString::fromStdString(name));
}

int runMessageLoop() {
    return QApplication::exec();
}

} // namespace platform
