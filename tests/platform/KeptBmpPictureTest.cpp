#include "platform/KeptBmpPicture.h"

#include "platform/Errors.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

using platform::KeptBmpPicture;
using platform::PicturePart;

namespace {

constexpr QRgb kFirstShade = 0xFF204060u;
constexpr QRgb kSecondShade = 0xFF608040u;
constexpr int kSurfaceWidth = 40;
constexpr int kSurfaceHeight = 30;

// The bytes of an 8-bit BMP file of 6 × 4 pixels, all of one shade: files of either shade have
// the same size.
std::string bmpBytes(QRgb shade) {
    QImage picture(6, 4, QImage::Format_Indexed8);
    picture.setColorTable({qRgb(0, 0, 0), shade});
    picture.fill(1);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(picture.save(&buffer, "BMP"));
    return bytes.toStdString();
}

QPoint atTheCorner(QSize) {
    return {0, 0};
}

PicturePart load(KeptBmpPicture& kept, const std::string& fileName) {
    return kept.load(fileName, kSurfaceWidth, kSurfaceHeight, atTheCorner);
}

// Files of the first shade, written once and then left long enough to be kept.
class KeptBmpPictureTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder = std::make_unique<ScratchFolder>();
        for (const char* name : {"unchanged", "edited", "replaced", "damaged", "moved"}) {
            writeFile(folder->file(std::string(name) + ".bmp"), bmpBytes(kFirstShade));
        }
        std::this_thread::sleep_for(std::chrono::seconds(KeptBmpPicture::kSettlingTime) +
                                    std::chrono::milliseconds(100));
    }
    static void TearDownTestSuite() { folder.reset(); }

    static std::string file(const std::string& name) { return folder->file(name + ".bmp"); }

    static std::unique_ptr<ScratchFolder> folder;
    KeptBmpPicture kept;
};

std::unique_ptr<ScratchFolder> KeptBmpPictureTest::folder;

TEST_F(KeptBmpPictureTest, UnchangedFileIsDrawnAgainFromWhatWasKept) {
    const PicturePart decoded = load(kept, file("unchanged"));
    ASSERT_EQ(decoded.picture.format(), QImage::Format_Indexed8);
    for (int run = 0; run < 2; ++run) {
        const PicturePart again = load(kept, file("unchanged"));
        // Kept in the surface's colours: the file was not decoded again.
        EXPECT_EQ(again.picture.format(), QImage::Format_RGB32);
        EXPECT_TRUE(again.picture == decoded.picture.convertToFormat(QImage::Format_RGB32));
        EXPECT_EQ(again.x, decoded.x);
        EXPECT_EQ(again.y, decoded.y);
    }
}

// Writes the second shade over the file's bytes in place and sets its modification time back:
// only the change time tells of the edit.
void editInPlaceKeepingItsTime(const std::string& fileName) {
    struct stat before {};
    ASSERT_EQ(::stat(fileName.c_str(), &before), 0);
    {
        std::fstream out(fileName, std::ios::in | std::ios::out | std::ios::binary);
        out << bmpBytes(kSecondShade);
    }
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, fileName.c_str(), times, 0), 0);
    struct stat after {};
    ASSERT_EQ(::stat(fileName.c_str(), &after), 0);
    ASSERT_EQ(after.st_size, before.st_size);
    ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

void replaceByAnotherFile(const std::string& fileName) {
    writeFile(fileName + ".neu", bmpBytes(kSecondShade));
    ASSERT_EQ(std::rename((fileName + ".neu").c_str(), fileName.c_str()), 0);
}

TEST_F(KeptBmpPictureTest, FileEditedInPlaceWithItsTimeSetBackIsReadAgain) {
    ASSERT_EQ(load(kept, file("edited")).picture.pixel(0, 0), kFirstShade);
    ASSERT_EQ(load(kept, file("edited")).picture.format(), QImage::Format_RGB32);
    editInPlaceKeepingItsTime(file("edited"));
    EXPECT_EQ(load(kept, file("edited")).picture.pixel(0, 0), kSecondShade);
}

TEST_F(KeptBmpPictureTest, FilePutInItsPlaceIsReadAgain) {
    ASSERT_EQ(load(kept, file("replaced")).picture.pixel(0, 0), kFirstShade);
    replaceByAnotherFile(file("replaced"));
    EXPECT_EQ(load(kept, file("replaced")).picture.pixel(0, 0), kSecondShade);
}

TEST_F(KeptBmpPictureTest, FileDamagedAfterItWasKeptIsRefused) {
    load(kept, file("damaged"));
    const std::string bytes = readFile(file("damaged"));
    writeFile(file("damaged"), bytes.substr(0, bytes.size() - 8));
    EXPECT_THROW(load(kept, file("damaged")), platform::GraphicError);
    EXPECT_THROW(load(kept, file("damaged")), platform::GraphicError);
}

TEST_F(KeptBmpPictureTest, OtherPlacementOrSurfaceGivesItsOwnPart) {
    load(kept, file("moved"));
    const PicturePart moved = kept.load(file("moved"), kSurfaceWidth, kSurfaceHeight,
                                        [](QSize) { return QPoint(-2, -1); });
    EXPECT_EQ(moved.picture.size(), QSize(4, 3));
    EXPECT_EQ(moved.x, 0);
    const PicturePart smaller =
        kept.load(file("moved"), 3, 2, [](QSize) { return QPoint(-2, -1); });
    EXPECT_EQ(smaller.picture.size(), QSize(3, 2));
}

TEST(KeptBmpPicture, FileJustWrittenIsReadEveryTime) {
    ScratchFolder folder;
    const std::string fileName = folder.file("fresh.bmp");
    writeFile(fileName, bmpBytes(kFirstShade));
    KeptBmpPicture kept;
    load(kept, fileName);
    EXPECT_EQ(load(kept, fileName).picture.format(), QImage::Format_Indexed8);
}

// What counts is how recent the file was when its reading began: a write in the tick in which
// it was opened can still come after, however long the reading takes (a large picture on a
// slow share). The placement is asked while the file is read.
TEST(KeptBmpPicture, FileJustWrittenIsReadAgainAfterASlowRead) {
    ScratchFolder folder;
    const std::string fileName = folder.file("fresh.bmp");
    writeFile(fileName, bmpBytes(kFirstShade));
    KeptBmpPicture kept;
    kept.load(fileName, kSurfaceWidth, kSurfaceHeight, [](QSize) {
        std::this_thread::sleep_for(std::chrono::seconds(KeptBmpPicture::kSettlingTime) +
                                    std::chrono::milliseconds(100));
        return QPoint(0, 0);
    });
    EXPECT_EQ(load(kept, fileName).picture.format(), QImage::Format_Indexed8);
}

} // namespace
