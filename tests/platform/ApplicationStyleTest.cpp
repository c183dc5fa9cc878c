/*
 * Checks that the application style gives the same toolbar extension arrow as the style it wraps,
 * and that showing a window with menus loads none of Qt's image-format plugins. The application
 * style is installed once for all tests, and each comparison sets its icons against those of a
 * freshly made base style. The plugin check depends on the state of the whole process, so it has
 * to come before the tests that render icons.
 */
#include "platform/ApplicationStyle.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// The style that the application style wraps, made anew.
std::unique_ptr<QStyle> plainStyle() {
    // Gives null when the application style is not a proxy, so callers check before use. The
    // caller owns the new style; the wrapped one still belongs to the proxy.
    const auto* style = qobject_cast<const QProxyStyle*>(QApplication::style());
    return std::unique_ptr<QStyle>(
        style != nullptr ? QStyleFactory::create(style->baseStyle()->name()) : nullptr);
}

bool imagePluginLoaded() {
    // The kernel lists each mapped file here by its path, and a loaded plugin shows up under its
    // imageformats directory.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

} // namespace

class ApplicationStyleTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // QApplication takes ownership of the style, so nothing here deletes it.
    void initTestCase() { QApplication::setStyle(new platform::ApplicationStyle); }

    // Runs first: nothing in this process may have read a picture through Qt before.
    void aMainWindowWithMenusLoadsNoImagePlugin() {
        // Were a plugin loaded already, the check at the end could not tell whether the window was
        // to blame.
        QVERIFY(!imagePluginLoaded());
        QMainWindow window;
        window.menuBar()->addMenu(QStringLiteral("Aktion"))->addAction(QStringLiteral("Start"));
        window.show();
        // Waiting for the exposure makes the check below cover the actual showing, not just the
        // request for it.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!imagePluginLoaded());
    }

    // Qt Test pairs this with the test of the same name and runs that test once per row.
    void extensionArrowIsTheStylesOwn_data() {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<QIcon::Mode>("mode");
        QTest::addColumn<int>("width");
        QTest::newRow("left to right, 16") << Qt::LeftToRight << QIcon::Normal << 16;
        QTest::newRow("left to right, 8") << Qt::LeftToRight << QIcon::Normal << 8;
        QTest::newRow("left to right, 32") << Qt::LeftToRight << QIcon::Normal << 32;
        QTest::newRow("left to right, scaled to 24") << Qt::LeftToRight << QIcon::Normal << 24;
        QTest::newRow("disabled") << Qt::LeftToRight << QIcon::Disabled << 16;
        QTest::newRow("right to left") << Qt::RightToLeft << QIcon::Normal << 16;
    }

    void extensionArrowIsTheStylesOwn() {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(QIcon::Mode, mode);
        QFETCH(int, width);
        QStyleOption option;
        option.direction = direction;
        const std::unique_ptr<QStyle> plain = plainStyle();
        QVERIFY(plain != nullptr);
        const QIcon expected =
            plain->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &option);
        const QIcon deferred = QApplication::style()->standardIcon(
            QStyle::SP_ToolBarHorizontalExtensionButton, &option);

        QVERIFY(!deferred.isNull());
        // Sizes are compared before pixels, so a wrong size is reported as such and not as a
        // differing picture.
        QCOMPARE(deferred.availableSizes(mode), expected.availableSizes(mode));
        const QSize size(width, width);
        QCOMPARE(deferred.actualSize(size, mode), expected.actualSize(size, mode));
        QCOMPARE(deferred.pixmap(size, mode).toImage(), expected.pixmap(size, mode).toImage());
    }

    void menuBarExtensionButtonShowsTheArrow() {
        QMainWindow window;
        // The menu bar creates this button itself, even without menus; it can be reached only by
        // Qt's internal object name.
        auto* extension =
            window.menuBar()->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
        QVERIFY(extension != nullptr);
        const std::unique_ptr<QStyle> plain = plainStyle();
        QVERIFY(plain != nullptr);
        const QSize size(16, 16);
        QCOMPARE(extension->icon().pixmap(size).toImage(),
                 plain->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton)
                     .pixmap(size)
                     .toImage());
    }
};

QTEST_MAIN(ApplicationStyleTest)
#include "ApplicationStyleTest.moc"
