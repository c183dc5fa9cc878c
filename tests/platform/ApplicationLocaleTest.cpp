#include "platform/Application.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A user's locale as the desktop session sets it: German where it is installed, else the
// C.UTF-8 that every Debian system has (its LC_NUMERIC is then not "C" either).
std::string usersLocale() {
    const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    std::setlocale(LC_ALL, "C");
    return german ? "de_DE.UTF-8" : "C.UTF-8";
}

TEST(ApplicationLocale, NumbersKeepTheDecimalPointUnderTheUsersLocale) {
    ASSERT_EQ(::setenv("LC_ALL", usersLocale().c_str(), 1), 0);
    int argc = 1;
    char name[] = "spektrum";
    char* argv[] = {name, nullptr};

    const platform::Application application(argc, argv);

    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    char text[16];
    std::snprintf(text, sizeof text, "%10.5f", 630.2);
    EXPECT_STREQ(text, " 630.20000");
}

} // namespace
