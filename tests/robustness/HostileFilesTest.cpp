// Files an unlucky user or another user of a shared machine may leave where the program reads:
// named pipes, devices through links, endless lines. No reader may wait for a writer, read a
// device as if it were a file, or hold more than a bounded part of a huge text.

#include "app/SpectrumReader.h"
#include "formats/FitsImage.h"
#include "formats/ImageError.h"
#include "formats/OpenImage.h"
#include "formats/PicImage.h"
#include "formats/RasterImage.h"
#include "kernel/DrawingState.h"
#include "kernel/Primitives.h"
#include "platform/Bitmap.h"
#include "platform/BmpFile.h"
#include "platform/Errors.h"
#include "platform/FileProbe.h"
#include "platform/RegularFile.h"
#include "platform/TextFileReader.h"
#include "platform/WordFile.h"
#include "support/TestFiles.h"
#include "ui/Fenster.h"
#include "ui/StartupText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

enum class Special { Fifo, LinkToDevZero, LinkToDevNull, Folder, Socket };

struct SpecialCase {
    const char* name;
    Special kind;
};

void PrintTo(const SpecialCase& c, std::ostream* out) {
    *out << c.name;
}

const SpecialCase kSpecialFiles[] = {
    {"named pipe", Special::Fifo},
    {"link to /dev/zero", Special::LinkToDevZero},
    {"link to /dev/null", Special::LinkToDevNull},
    {"folder", Special::Folder},
    {"socket", Special::Socket},
};

// Makes the special file `name` in `folder`; a socket stays bound while the returned
// descriptor is open.
int makeSpecial(Special kind, const std::string& name) {
    switch (kind) {
    case Special::Fifo:
        EXPECT_EQ(::mkfifo(name.c_str(), 0600), 0);
        break;
    case Special::LinkToDevZero:
        EXPECT_EQ(::symlink("/dev/zero", name.c_str()), 0);
        break;
    case Special::LinkToDevNull:
        EXPECT_EQ(::symlink("/dev/null", name.c_str()), 0);
        break;
    case Special::Folder:
        EXPECT_EQ(::mkdir(name.c_str(), 0700), 0);
        break;
    case Special::Socket: {
        const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        name.copy(address.sun_path, sizeof(address.sun_path) - 1);
        EXPECT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        return socket;
    }
    }
    return -1;
}

// Runs `read` on another thread. A reader that waits on a named pipe is released after a
// generous grace by writers opening the pipe and closing it at once, so that a failing test
// still ends, also when the reader goes on to read from the pipe or opens it again.
bool finishesWithoutAWriter(const std::string& name, const std::function<void()>& read,
                            std::chrono::milliseconds grace = 10s) {
    auto done = std::async(std::launch::async, read);
    if (done.wait_for(grace) == std::future_status::ready) {
        done.get();
        return true;
    }
    while (done.wait_for(10ms) != std::future_status::ready) {
        const int writer = ::open(name.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) {
            ::close(writer);
        }
    }
    return false;
}

class MainWindowOf320x240 : public MainWindowMetrics {
  public:
    int clientWidth() const override { return 320; }
    int clientHeight() const override { return 260; }
    int statusBarHeight() const override { return 20; }
    platform::Rgb backgroundColor() const override { return platform::kWhite; }
};

class SpecialFileTest : public testing::TestWithParam<SpecialCase> {
  protected:
    void SetUp() override {
        name = folder.file("randlin1.pic");
        socket = makeSpecial(GetParam().kind, name);
        SetMainWindowMetrics(&window);
        DrawingState = DrawingStateRecord{};
        DrawingState.Canvas = &surface.canvas();
        DrawingState.ScreenHeight = surface.height();
        SetVgaPalette();
    }
    void TearDown() override {
        if (socket >= 0) {
            ::close(socket);
        }
        SetMainWindowMetrics(nullptr);
        DrawingState = DrawingStateRecord{};
        IntroShown = false;
        SavedInfoText.clear();
    }

    ScratchFolder folder;
    std::string name;
    int socket = -1;
    MainWindowOf320x240 window;
    platform::Bitmap surface{320, 240, platform::Bitmap::Format::Color32};
};

TEST_P(SpecialFileTest, ProbeAnswersNoWithoutWaiting) {
    bool available = true;
    EXPECT_TRUE(
        finishesWithoutAWriter(name, [&] { available = platform::canOpenForReading(name); }));
    EXPECT_FALSE(available);
}

// Each reader, asked directly, refuses with a German message naming the file.
TEST_P(SpecialFileTest, EveryReaderRefusesItInGerman) {
    const std::function<void()> readers[] = {
        [&] { platform::TextFileReader text(name); },
        [&] { platform::WordFile words(name); },
        [&] { platform::loadBmp(name); },
    };
    for (const auto& read : readers) {
        std::string message;
        EXPECT_TRUE(finishesWithoutAWriter(name, [&] {
            try {
                read();
            } catch (const platform::InOutError& error) {
                message = error.what();
            }
        }));
        EXPECT_NE(message.find("\u201E" + name + "\u201C"), std::string::npos) << message;
        if (GetParam().kind != Special::Socket) {
            EXPECT_NE(message.find("keine gew\u00F6hnliche Datei"), std::string::npos) << message;
        }
    }
}

// The image readers, each asked directly: the name may have been checked as a file a moment
// before and swapped since, so each refuses on its own what it opened.
TEST_P(SpecialFileTest, EveryImageReaderRefusesItWithoutWaiting) {
    const std::function<void()> readers[] = {
        [&] { formats::PicImage image(name); },
        [&] {
            formats::FitsImage image(name,
                                     platform::OpenedFile(platform::openWithoutWaiting(name)));
        },
        [&] { formats::RasterImage image(name); },
    };
    for (const auto& read : readers) {
        std::string message;
        EXPECT_TRUE(finishesWithoutAWriter(name, [&] {
            try {
                read();
            } catch (const formats::ImageError& error) {
                message = error.what();
            }
        }));
        EXPECT_NE(message.find(formats::quotedName(name)), std::string::npos) << message;
    }
}

// As the program meets it: the start-up text, the background picture and a spectrum image of
// that name are taken as missing, and nothing is drawn or read.
TEST_P(SpecialFileTest, ProgramTakesItAsMissing) {
    const QImage before = surface.image().copy();
    Profile profile{};
    profile.fill(7);
    EXPECT_TRUE(finishesWithoutAWriter(name, [&] {
        ShowTextFile(name, 10);
        DrawBitmapFile(name, 0, 0);
        ReadSpectrum(name, profile);
    }));
    EXPECT_FALSE(IntroShown);
    EXPECT_TRUE(surface.image() == before);
    EXPECT_EQ(profile[0], 7);
    EXPECT_EQ(DrawingState.StatusLeft, " Bild " + name + " nicht gefunden !");
}

INSTANTIATE_TEST_SUITE_P(Kinds, SpecialFileTest, testing::ValuesIn(kSpecialFiles),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

// Another user keeps turning a link in a shared folder from a spectrum image to a named pipe
// and back while the program opens it: every opening ends, with the image or an error.
TEST(SwappedFileTest, ImageSwappedForANamedPipeIsNeverWaitedOn) {
    ScratchFolder folder;
    const std::string image = folder.file("bild.pic");
    const std::string pipe = folder.file("rohr");
    const std::string name = folder.file("randlin1.pic");
    std::string pic(122 + 2 * 4, '\0');
    pic[2] = 122;
    pic[68] = 2;
    pic[70] = 2;
    writeFile(image, pic);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_EQ(::symlink(image.c_str(), name.c_str()), 0);
    std::atomic<bool> opening{true};
    std::thread swapper([&] {
        const std::string next = folder.file("neu");
        for (bool toPipe = true; opening; toPipe = !toPipe) {
            ::symlink((toPipe ? pipe : image).c_str(), next.c_str());
            ::rename(next.c_str(), name.c_str());
        }
    });
    int waited = 0;
    for (int round = 0; round < 2000 && waited < 3; ++round) {
        const bool finished = finishesWithoutAWriter(
            pipe,
            [&] {
                try {
                    formats::OpenImage(name);
                } catch (const formats::ImageError&) {
                }
            },
            2s);
        if (!finished) {
            ++waited;
        }
    }
    opening = false;
    swapper.join();
    EXPECT_EQ(waited, 0);
}

// A 100 MB start-up text without a line end (a sparse file: no disk space, no time to write).
TEST(EndlessLineTest, ReaderKeepsOnlyWhatCanBeShown) {
    ScratchFolder folder;
    const std::string name = folder.file("spektrum.txt");
    writeFile(name, "Kopf\n");
    ASSERT_EQ(::truncate(name.c_str(), 100 << 20), 0);

    platform::TextFileReader reader(name);
    EXPECT_EQ(reader.readLine(), "Kopf");
    const std::string endless = reader.readLine();
    EXPECT_EQ(endless, std::string(platform::TextFileReader::kMaxLineBytes, '\0'));
    EXPECT_TRUE(reader.atEnd());
}

// A text of far more lines than fit on the screen shows the same window as its first
// screenful: the lines below are written on one row below the drawing area.
TEST(EndlessLineTest, LinesBelowTheScreenChangeNothingShown) {
    ScratchFolder folder;
    MainWindowOf320x240 window;
    SetMainWindowMetrics(&window);
    const auto shown = [&](const std::string& text) {
        const std::string name = folder.file("spektrum.txt");
        writeFile(name, text);
        platform::Bitmap screen(320, 300, platform::Bitmap::Format::Color32);
        DrawingState = DrawingStateRecord{};
        DrawingState.Canvas = &screen.canvas();
        DrawingState.ScreenHeight = screen.height();
        SetVgaPalette();
        SetTextCursor(8, 16);
        ShowTextFile(name, 10);
        return screen.image().copy(0, 0, 320, GraphHeight());
    };
    std::string screenful;
    for (int line = 0; line < 30; ++line) {
        screenful += "Zeile " + std::to_string(line) + "\n";
    }
    std::string many = screenful;
    for (int line = 30; line < 20000; ++line) {
        many += "Zeile " + std::to_string(line) + "\n";
    }
    EXPECT_TRUE(shown(many) == shown(screenful));
    SetMainWindowMetrics(nullptr);
    DrawingState = DrawingStateRecord{};
    IntroShown = false;
    SavedInfoText.clear();
}

} // namespace
