#include "platform/Application.h"

#include <QApplication>
#include <QIcon>

#include <gtest/gtest.h>

namespace {

TEST(DesktopIdentity, NamesTheDesktopEntryAndGivesTheIconAtTheThemeSizes) {
    platform::setDesktopIdentity("org.example.spektrum");
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("org.example.spektrum"));
    const QIcon icon = QApplication::windowIcon();
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
        // A picture, not an empty square: the spectrum strip has colour in its middle.
        const QImage image = icon.pixmap(QSize(size, size)).toImage();
        EXPECT_GT(qAlpha(image.pixel(size / 2, size / 2)), 0) << size;
    }
}

} // namespace
