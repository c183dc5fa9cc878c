/*
 * Reduces a 16-bit image to a small grey picture with the chosen rows and columns framed in red.
 * The size is worked out in the turned orientation, the samples are taken in the file's own, and
 * only the small picture is then transposed and mirrored. The frame is drawn last because its
 * coordinates are those of the turned picture.
 */
#include "SpectrumPreview.h"

#include "formats/ImageSource.h"

#include <QPainter>

#include <algorithm>
#include <vector>

namespace {

// Rows up to this many samples are read whole; of a wider one (a header may declare any
// width) only the sampled pixels are read, so that memory does not grow with the width.
constexpr std::uint64_t kMostRowSamples = std::uint64_t{1} << 18;

// The file's own orientation, sampled to at most `columns` × `rows`.
QImage sampledImage(const formats::ImageSource& image, int columns, int rows) {
    const bool wholeRows = image.width() <= kMostRowSamples;
    std::vector<std::uint16_t> row(wholeRows ? image.width() : 0);
    std::vector<std::uint16_t> samples(static_cast<std::size_t>(columns) * rows);
    for (int y = 0; y < rows; ++y) {
        const std::uint64_t fileRow = image.height() * static_cast<std::uint64_t>(y) / rows;
        if (wholeRows) {
            image.readRect(fileRow, 1, 0, image.width(), row.data());
        }
        for (int x = 0; x < columns; ++x) {
            const std::uint64_t column = image.width() * static_cast<std::uint64_t>(x) / columns;
            std::uint16_t& sample = samples[static_cast<std::size_t>(y) * columns + x];
            if (wholeRows) {
                sample = row[column];
            } else {
                image.readRect(fileRow, 1, column, 1, &sample);
            }
        }
    }
    const auto [lowest, highest] = std::minmax_element(samples.begin(), samples.end());
    // A uniform image has range 0; the floor of 1 avoids a division by zero and makes it all
    // black. With samples from 1000 to 3000, the value 2000 becomes 1000 * 255 / 2000 = 127.
    const int range = std::max(1, int{*highest} - int{*lowest});
    QImage grey(columns, rows, QImage::Format_Grayscale8);
    for (int y = 0; y < rows; ++y) {
        uchar* line = grey.scanLine(y);
        for (int x = 0; x < columns; ++x) {
            line[x] = static_cast<uchar>(
                (int{samples[static_cast<std::size_t>(y) * columns + x]} - *lowest) * 255 / range);
        }
    }
    return grey;
}

} // namespace

QImage MakeSpectrumPreview(const formats::ImageSource& image,
                           const formats::ProfileSettings& settings, int maxWidth, int maxHeight) {
    const formats::TurnedSize turned = formats::TurnedSizeOf(image, settings.transposed);
    // Never below 1, so a small image is not enlarged: 3000 × 1000 within 600 × 400 gives max(1,
    // 5, 2.5) = 5 and a picture of 600 × 200.
    const double shrink =
        std::max({1.0, double(turned.width) / maxWidth, double(turned.height) / maxHeight});
    const int turnedColumns = std::max(1, int(turned.width / shrink));
    const int turnedRows = std::max(1, int(turned.height / shrink));
    // For a transposed picture the sides are swapped for the sampling, and the matrix then
    // exchanges x and y.
    QImage picture = settings.transposed ? sampledImage(image, turnedRows, turnedColumns)
                                               .transformed(QTransform(0, 1, 1, 0, 0, 0))
                                         : sampledImage(image, turnedColumns, turnedRows);
    if (settings.mirrored) {
        picture = picture.mirrored(true, false);
    }
    picture = picture.convertToFormat(QImage::Format_RGB32);

    // A count of 0 means up to the end. The min keeps the unsigned difference from wrapping when
    // the first row lies beyond the image.
    const std::uint64_t rowCount = settings.rowCount != 0
                                       ? settings.rowCount
                                       : turned.height - std::min(turned.height, settings.firstRow);
    const std::uint64_t columnCount =
        settings.columnCount != 0 ? settings.columnCount
                                  : turned.width - std::min(turned.width, settings.firstColumn);
    const double perRow = double(picture.height()) / std::max<std::uint64_t>(1, turned.height);
    const double perColumn = double(picture.width()) / std::max<std::uint64_t>(1, turned.width);
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::red, 1));
    // The one-pixel pen covers a pixel more than the rectangle's size, hence the - 1: 200 rows
    // from row 100 at 0.2 give top 20 and height 39, which covers 20 to 59.
    painter.drawRect(QRectF(settings.firstColumn * perColumn, settings.firstRow * perRow,
                            std::max(1.0, columnCount * perColumn) - 1,
                            std::max(1.0, rowCount * perRow) - 1));
    return picture;
}
