#include "platform/Application.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

// The application object's event dispatcher: Qt's own, lighter per wake-up, unless the user
// chose with QT_NO_GLIB. This executable has its own main: each case makes its own application
// object under its own environment.
namespace {

struct DispatcherCase {
    const char* name;
    std::optional<std::string> userSetting;
    bool glibExpected;
};

class EventDispatcher : public testing::TestWithParam<DispatcherCase> {};

std::optional<std::string> setting() {
    const char* value = std::getenv("QT_NO_GLIB");
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

TEST_P(EventDispatcher, IsQtsOwnUnlessTheUserChoseAndTheEnvironmentStaysAsItWas) {
    const DispatcherCase& choice = GetParam();
    if (choice.userSetting) {
        setenv("QT_NO_GLIB", choice.userSetting->c_str(), 1);
    } else {
        unsetenv("QT_NO_GLIB");
    }
    static int argc = 1;
    static char name[] = "EventDispatcherTest";
    static char* argv[] = {name, nullptr};
    {
        const platform::Application application(argc, argv);
        const QAbstractEventDispatcher* dispatcher =
            QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread());
        ASSERT_NE(dispatcher, nullptr);
        EXPECT_EQ(dispatcher->inherits("QEventDispatcherGlib"), choice.glibExpected)
            << dispatcher->metaObject()->className();
        // Whatever the program starts later sees the user's environment.
        EXPECT_EQ(setting(), choice.userSetting);
    }
    unsetenv("QT_NO_GLIB");
}

INSTANTIATE_TEST_SUITE_P(
    Settings, EventDispatcher,
    testing::Values(DispatcherCase{"unset", std::nullopt, false},
                    DispatcherCase{"glibRefused", std::string("1"), false},
                    // Qt takes an empty setting as none: the user keeps glib's dispatcher.
                    DispatcherCase{"emptyKeepsGlib", std::string(), true}),
    [](const testing::TestParamInfo<DispatcherCase>& info) { return info.param.name; });

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
