#include "platform/FontSetUpAhead.h"

#include <QCryptographicHash>
#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct AskedFont {
    const char* family;
    int pixelHeight;
    bool bold;
    bool antialiased;
};

// The fonts the window asks for: its form and drawing, the status panels and the information
// box, the input dialog, the start-up text, and the application's own.
constexpr AskedFont kAskedFonts[] = {
    {"Courier New", 13, false, false},   {"Times New Roman", 16, false, true},
    {"Times New Roman", 23, true, true}, {"MS Sans Serif", 11, true, true},
    {"MS Sans Serif", 15, true, true},   {"Courier", 10, false, false},
};

// What each font resolves to and the pixels of a line written in it, one line a font.
std::string fontsAsResolved() {
    int argc = 1;
    char name[] = "FontSetUpAheadTest";
    char* argv[] = {name, nullptr};
    const QGuiApplication application(argc, argv);
    std::string result;
    std::vector<QFont> fonts{QGuiApplication::font()};
    for (const AskedFont& asked : kAskedFonts) {
        QFont font(QString::fromLatin1(asked.family));
        font.setPixelSize(asked.pixelHeight);
        font.setBold(asked.bold);
        if (!asked.antialiased) {
            font.setStyleStrategy(QFont::NoAntialias);
            font.setHintingPreference(QFont::PreferFullHinting);
        }
        fonts.push_back(font);
    }
    for (const QFont& font : fonts) {
        const QFontInfo info(font);
        QImage line(400, 40, QImage::Format_RGB32);
        line.fill(Qt::white);
        QPainter painter(&line);
        painter.setFont(font);
        painter.drawText(2, 30, QStringLiteral("Wellenlänge λ = 630,15 nm, Fe I (Ost/West)"));
        painter.end();
        const QByteArray pixels = QCryptographicHash::hash(
            QByteArrayView(line.constBits(), line.sizeInBytes()), QCryptographicHash::Sha1);
        result += (font.family() + " → " + info.family() + ' ' + info.styleName() + ' ' +
                   QString::number(info.pixelSize()) + ' ' + pixels.toHex() + '\n')
                      .toStdString();
    }
    return result;
}

enum class SetUp { None, EndedBeforeTheApplication, RunningWithTheApplication };

std::string fontsAsResolved(SetUp setUp) {
    switch (setUp) {
    case SetUp::None:
        break;
    case SetUp::EndedBeforeTheApplication: {
        {
            const platform::FontSetUpAhead ended;
        }
        break;
    }
    case SetUp::RunningWithTheApplication: {
        const platform::FontSetUpAhead running;
        return fontsAsResolved();
    }
    }
    return fontsAsResolved();
}

// The fonts as resolved in a process of its own: fontconfig is set up once in a process.
std::string fontsAsResolvedInChild(SetUp setUp) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        return {};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        const std::string fonts = fontsAsResolved(setUp);
        const bool written =
            ::write(pipeEnds[1], fonts.data(), fonts.size()) == static_cast<ssize_t>(fonts.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    std::string fonts;
    char block[4096];
    for (ssize_t got; (got = ::read(pipeEnds[0], block, sizeof block)) > 0;) {
        fonts.append(block, static_cast<std::size_t>(got));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return {};
    }
    return fonts;
}

// Whether the set-up has ended by the first font (as at the program's start, where it has a
// display connection's time) or still runs while the application object is made and the fonts
// are resolved, fontconfig gives every font the program asks for as it does without it.
class FontSetUpAheadTest : public testing::TestWithParam<SetUp> {};

TEST_P(FontSetUpAheadTest, LeavesEveryFontAndItsPixelsAsTheyAre) {
    const std::string without = fontsAsResolvedInChild(SetUp::None);
    ASSERT_FALSE(without.empty());
    EXPECT_EQ(fontsAsResolvedInChild(GetParam()), without);
}

INSTANTIATE_TEST_SUITE_P(BeforeOrWithTheApplication, FontSetUpAheadTest,
                         testing::Values(SetUp::EndedBeforeTheApplication,
                                         SetUp::RunningWithTheApplication));

// Qt takes a launcher's start-up notice out of the environment while the application object
// is made; fontconfig, which reads the environment, is then left to the first font. In a
// process of its own, so that this one's fontconfig stays as the other tests' children need it.
TEST(FontSetUpAheadStartUpNotice, NoSetUpBesideTheNoticeBeingTakenAway) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            bool beganWithout = false;
            {
                const platform::FontSetUpAhead withoutNotice;
                beganWithout = withoutNotice.begun();
            }
            ::setenv("DESKTOP_STARTUP_ID", "launcher-1", 1);
            bool beganWith = true;
            {
                const platform::FontSetUpAhead withNotice;
                beganWith = withNotice.begun();
            }
            const char* notice = std::getenv("DESKTOP_STARTUP_ID");
            const bool noticeKept = notice != nullptr && std::string(notice) == "launcher-1";
            std::_Exit(beganWithout && !beganWith && noticeKept ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
