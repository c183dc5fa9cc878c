#include "platform/Application.h"

// Qt's own test hook: how much the pixmap cache holds.
#define Q_TEST_QPIXMAPCACHE

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QPixmapCache>

#include <gtest/gtest.h>

namespace {

bool imagePluginLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

TEST(DesktopIdentity, NamesTheDesktopEntryAndGivesTheIconAtTheWindowSizes) {
    ASSERT_FALSE(imagePluginLoaded());
    QPixmapCache::clear();
    platform::setDesktopIdentity("org.example.spektrum");
    // Reading the icon's pictures loads none of Qt's image-format plugins (a slow start-up).
    EXPECT_FALSE(imagePluginLoaded());
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("org.example.spektrum"));
    const QIcon icon = QApplication::windowIcon();
    EXPECT_EQ(icon.availableSizes().size(), 3);
    for (const int size : {16, 32, 48}) {
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
        // A picture, not an empty square: the spectrum strip has colour in its middle.
        const QImage image = icon.pixmap(QSize(size, size)).toImage();
        EXPECT_GT(qAlpha(image.pixel(size / 2, size / 2)), 0) << size;
        // The very picture of the icon theme's size, as Qt's own reading gives it.
        const QImage file(QStringLiteral(":/icons/spektrum-%1.png").arg(size));
        EXPECT_EQ(image, QPixmap::fromImage(file).toImage()) << size;
    }
    // Handed out to the window system, the pictures fill no pixmap cache, whose clean-up timer
    // would wake the idle program half a minute later.
    EXPECT_EQ(QPixmapCache::totalUsed(), 0);
}

} // namespace
