/*
 * Decodes a picture once through Qt in the constructor and then hands out rectangles of 16-bit
 * samples from the decoded QImage. The file is opened as a descriptor, checked to be a regular
 * file whose PNG chunks do not pass its end, and only then given to QImageReader. Memory is
 * checked twice, on the declared size before decoding and on the real picture after it. The
 * constructor leaves image_ as grey, as 32-bit colour or as colour of 64 bits and more, and
 * readRect chooses its way of reading by that format.
 */
#include "RasterImage.h"

#include "ImageError.h"

#include "platform/PngChunks.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <QImageReader>
#include <QRgba64>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace formats {

namespace {

// The weights add up to 1, so three equal components give their own value back and the result
// never exceeds the largest component: 65535 three times gives 65535, which still fits the 16
// bits.
std::uint16_t luminance(double red, double green, double blue) {
    return static_cast<std::uint16_t>(std::lround(0.2126 * red + 0.7152 * green + 0.0722 * blue));
}

bool isGreyFormat(QImage::Format format) {
    return format == QImage::Format_Grayscale16 || format == QImage::Format_Grayscale8;
}

// Indexed pictures of 8 or 1 bits whose every colour is a grey (QImage::isGrayscale leaves out
// the 1-bit ones).
bool hasGreyPalette(const QImage& image) {
    const QImage::Format format = image.format();
    if (format != QImage::Format_Indexed8 && format != QImage::Format_Mono &&
        format != QImage::Format_MonoLSB) {
        return false;
    }
    // all_of holds for an empty range, so an indexed picture without a colour table counts as
    // grey.
    const QList<QRgb> colours = image.colorTable();
    return std::all_of(colours.begin(), colours.end(), [](QRgb colour) { return qIsGray(colour); });
}

// The format the samples are taken from: grey as it is, colour of up to 32 bits as ARGB32
// (before decoding, an indexed picture counts as colour).
QImage::Format takenFormat(QImage::Format decoded) {
    // Formats of 64 bits and more are kept because ARGB32 would cut their channels to 8 bits. This
    // choice has to match the conversions in the constructor, or the memory estimate would count a
    // copy that is not made, or miss one that is.
    if (isGreyFormat(decoded) || decoded == QImage::Format_ARGB32 ||
        decoded == QImage::Format_RGB32 || QImage::toPixelFormat(decoded).bitsPerPixel() >= 64) {
        return decoded;
    }
    return QImage::Format_ARGB32;
}

double megabytesOf(QSize size, QImage::Format format) {
    // The first factor is made a double so that width times height is not multiplied as int, which
    // a large declared size could overflow. 10000 × 5000 pixels at 32 bits come to 190.7 MB.
    return double(size.width()) * size.height() * QImage::toPixelFormat(format).bitsPerPixel() /
           8.0 / 1048576.0;
}

// The decoded picture and its converted copy live at the same time while it is converted.
bool fitsInMemory(QSize size, QImage::Format decoded, QImage::Format taken) {
    // An indexed picture of 10000 × 5000 pixels at 8 bits takes 47.7 MB and its ARGB32 copy 190.7
    // MB, together 238.4 MB and within the limit. A format that is kept needs no second copy and
    // counts once.
    const double peak =
        megabytesOf(size, decoded) + (taken == decoded ? 0.0 : megabytesOf(size, taken));
    return peak <= RasterImage::kAllocationLimitMb;
}

// Opened by the name's own bytes, which a QString could not carry when they are not valid
// UTF-8, and without waiting on a named pipe put in place of the file.
int openPictureFile(const std::string& path) {
    const int descriptor = platform::openWithoutWaiting(path);
    if (descriptor < 0) {
        throw ImageError("Die Datei " + quotedName(path) + " l\u00E4sst sich nicht \u00F6ffnen.");
    }
    // The check is made on the open descriptor and not on the name, so it applies to the very file
    // that is read afterwards. No object owns the descriptor yet, hence the close before the
    // throw.
    if (!platform::isRegularFile(descriptor)) {
        ::close(descriptor);
        throw ImageError("Die Datei " + quotedName(path) + " wurde nicht gefunden.");
    }
    return descriptor;
}

} // namespace

RasterImage::RasterImage(const std::string& path) : ImageSource(path) {
    const int descriptor = openPictureFile(path);
    struct stat status {};
    // Eight bytes are the size of the PNG signature and also of the length and type that open each
    // chunk.
    const auto readEight = [descriptor](std::uint64_t offset, unsigned char* to) {
        return platform::readFullyAt(descriptor, to, 8, offset);
    };
    // The check needs the file's length, so it is left out when fstat fails and the reader alone
    // judges the file.
    if (::fstat(descriptor, &status) == 0 &&
        platform::pngChunkPassesTheEnd(static_cast<std::uint64_t>(status.st_size), readEight)) {
        ::close(descriptor);
        throw ImageError("Das Bild " + quotedName(path) +
                         " ist besch\u00E4digt oder l\u00E4sst sich nicht lesen (ein Abschnitt "
                         "der PNG-Datei reicht \u00FCber ihr Ende hinaus).");
    }
    QFile file;
    // Once open succeeds, AutoCloseHandle makes the QFile close the descriptor, also when one of
    // the later throws leaves the constructor. Only after a failed open does it have to be closed
    // by hand.
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        throw ImageError("Die Datei " + quotedName(path) + " l\u00E4sst sich nicht \u00F6ffnen.");
    }
    QImageReader reader(&file);
    // Orientation data in the file is not applied, so rows and columns are those in which the
    // picture is stored.
    reader.setAutoTransform(false);
    reader.setAllocationLimit(kAllocationLimitMb);
    const QSize size = reader.size();
    const QImage::Format format = reader.imageFormat();
    if (!reader.canRead()) {
        throw ImageError("Die Datei " + quotedName(path) +
                         " ist kein Bild, das das Programm lesen kann (FITS, PNG, TIFF oder PIC).");
    }
    const auto refuseTooLarge = [&](QSize declared) {
        throw ImageError("Das Bild " + quotedName(path) + " (" + std::to_string(declared.width()) +
                         " \u00D7 " + std::to_string(declared.height()) +
                         " Bildpunkte) ist zu gro\u00DF f\u00FCr den Speicher.");
    };
    // Refusing on the declared figures spares the decoding. Without a valid size or format there
    // is nothing to estimate, and the picture goes on to the reader.
    if (size.isValid() && format != QImage::Format_Invalid &&
        !fitsInMemory(size, format, takenFormat(format))) {
        refuseTooLarge(size);
    }
    if (!reader.read(&image_)) {
        throw ImageError("Das Bild " + quotedName(path) +
                         " ist besch\u00E4digt oder l\u00E4sst sich nicht lesen (" +
                         reader.errorString().toStdString() + ").");
    }
    // A reader that could not tell its format before decoding is bounded by the allocation
    // limit alone; the conversion is checked on what it gave.
    const bool greyIndexed = hasGreyPalette(image_);
    if (!fitsInMemory(image_.size(), image_.format(),
                      greyIndexed ? QImage::Format_Grayscale8 : takenFormat(image_.format()))) {
        // The size is copied first because the message needs it after the picture has been
        // released.
        const QSize decoded = image_.size();
        image_ = QImage();
        refuseTooLarge(decoded);
    }
    width_ = static_cast<std::uint64_t>(image_.width());
    height_ = static_cast<std::uint64_t>(image_.height());
    if (!isGreyFormat(image_.format())) {
        // The conversion replaces palette indices by the greys they stand for: a pixel with index
        // 3 whose entry is 200, 200, 200 is then read as 200, not as 3.
        if (hasGreyPalette(image_)) {
            image_ = image_.convertToFormat(QImage::Format_Grayscale8);
        } else if (image_.depth() < 64 && image_.format() != QImage::Format_ARGB32 &&
                   image_.format() != QImage::Format_RGB32) {
            image_ = image_.convertToFormat(QImage::Format_ARGB32);
        }
        // What is not grey by now will go through luminance() in readRect, so the note is tied to
        // the final format and not to the one in the file.
        if (!isGreyFormat(image_.format())) {
            notes_.push_back("Das Farbbild " + quotedName(path) +
                             " wird als Helligkeitsbild (Luminanz) ausgewertet.");
        }
    }
}

// Fills samples row after row without gaps, rowCount × columnCount values in all. The rectangle
// must lie inside the picture, as nothing is checked here and the scan lines are read by plain
// pointer arithmetic.
void RasterImage::readRect(std::uint64_t firstRow, std::size_t rowCount, std::uint64_t firstColumn,
                           std::size_t columnCount, std::uint16_t* samples) const {
    const auto left = static_cast<int>(firstColumn);
    for (std::size_t row = 0; row < rowCount; ++row, samples += columnCount) {
        const uchar* line = image_.constScanLine(static_cast<int>(firstRow + row));
        switch (image_.format()) {
        case QImage::Format_Grayscale16:
            // The stored values already have the type of the samples, so a whole row part is
            // copied at once.
            std::memcpy(samples, reinterpret_cast<const std::uint16_t*>(line) + left,
                        columnCount * sizeof(std::uint16_t));
            break;
        case QImage::Format_Grayscale8:
            for (std::size_t column = 0; column < columnCount; ++column) {
                samples[column] = line[static_cast<std::size_t>(left) + column];
            }
            break;
        case QImage::Format_ARGB32:
        case QImage::Format_RGB32: {
            const auto* pixels = reinterpret_cast<const QRgb*>(line) + left;
            for (std::size_t column = 0; column < columnCount; ++column) {
                const QRgb pixel = pixels[column];
                // Alpha plays no part. A pure red pixel of 255, 0, 0 gives 0.2126 × 255 = 54.2,
                // stored as 54.
                samples[column] = luminance(qRed(pixel), qGreen(pixel), qBlue(pixel));
            }
            break;
        }
        case QImage::Format_RGBX64:
        case QImage::Format_RGBA64:
        case QImage::Format_RGBA64_Premultiplied: {
            const auto* pixels = reinterpret_cast<const QRgba64*>(line) + left;
            for (std::size_t column = 0; column < columnCount; ++column) {
                const QRgba64 pixel = pixels[column];
                samples[column] = luminance(pixel.red(), pixel.green(), pixel.blue());
            }
            break;
        }
        // Taken by the remaining formats of 64 bits and more, such as the floating-point ones.
        // QColor translates each pixel to 16-bit channels, which is slower than reading the scan
        // line but does not depend on the pixel layout.
        default: {
            for (std::size_t column = 0; column < columnCount; ++column) {
                const QRgba64 pixel = image_
                                          .pixelColor(left + static_cast<int>(column),
                                                      static_cast<int>(firstRow + row))
                                          .rgba64();
                samples[column] = luminance(pixel.red(), pixel.green(), pixel.blue());
            }
            break;
        }
        }
    }
}

} // namespace formats
