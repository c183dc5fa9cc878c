/*
 * Lets the user choose one image and the part of it to evaluate, with a preview that follows the
 * controls. A path, whether typed, browsed or taken from an earlier choice, ends in setPathBytes,
 * which opens the image and has resetLimits fit the controls to its size. Later changes run
 * updatePreview, directly or through resetLimits. Preview and choice() both read the controls
 * through currentSettings. The controls count rows and columns from 1, the settings from 0.
 */
#include "SpectrumFilePanel.h"

#include "SpectrumPreview.h"

#include "formats/ImageError.h"
#include "formats/ImageNotes.h"
#include "formats/OpenImage.h"
#include "platform/NoDialogSettings.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <string_view>

namespace {

constexpr int kPreviewWidth = 320;
constexpr int kPreviewHeight = 160;

const char* const kImageFilter =
    "Spektrenbilder (*.fits *.fit *.fts *.png *.tif *.tiff *.pic *.FITS *.FIT *.PNG *.TIF "
    "*.TIFF *.PIC);;Alle Dateien (*)";

// The range of 1 to 1 stands only until resetLimits sets the real one.
QSpinBox* makeSpinBox(QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setRange(1, 1);
    return box;
}

// Spin boxes hold an int: 3000000000 becomes 2147483647 here instead of turning negative.
int clampedToInt(std::uint64_t value) {
    return static_cast<int>(std::min<std::uint64_t>(value, INT_MAX));
}

// A name's bytes as the path field shows them.
QString shownPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

} // namespace

SpectrumFilePanel::SpectrumFilePanel(const QString& title, const QString& fileLabel,
                                     std::uint64_t mostColumns, QWidget* parent)
    : QGroupBox(title, parent), mostColumns_(mostColumns) {
    PfadEdit = new QLineEdit(this);
    DurchsuchenBtn = new QPushButton(QStringLiteral("Durchsuchen\u2026"), this);
    DurchsuchenBtn->setAutoDefault(false);
    GedrehtBox = new QCheckBox(
        QStringLiteral("Wellenl\u00E4nge l\u00E4uft entlang der Zeilen (Bild drehen)"), this);
    GespiegeltBox = new QCheckBox(QStringLiteral("gespiegelt (rechts und links tauschen)"), this);
    ErsteZeileEdit = makeSpinBox(this);
    LetzteZeileEdit = makeSpinBox(this);
    BereichBtn = new QRadioButton(QStringLiteral("Spaltenbereich"), this);
    ZusammenfassenBtn = new QRadioButton(QStringLiteral("Spalten zusammenfassen, je"), this);
    ErsteSpalteEdit = makeSpinBox(this);
    SpaltenzahlEdit = makeSpinBox(this);
    FaktorEdit = makeSpinBox(this);
    Vorschau = new QLabel(this);
    Vorschau->setFixedSize(kPreviewWidth, kPreviewHeight);
    Vorschau->setAlignment(Qt::AlignCenter);
    HinweisText = new QLabel(this);
    HinweisText->setWordWrap(true);
    // Radio buttons with the same parent exclude each other, so checking this one unchecks
    // BereichBtn and the reverse.
    ZusammenfassenBtn->setChecked(true);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(PfadEdit, 1);
    fileRow->addWidget(DurchsuchenBtn);
    auto* rowBand = new QHBoxLayout;
    rowBand->addWidget(ErsteZeileEdit);
    rowBand->addWidget(new QLabel(QStringLiteral("bis"), this));
    rowBand->addWidget(LetzteZeileEdit);
    auto* columnRange = new QHBoxLayout;
    columnRange->addWidget(BereichBtn);
    columnRange->addWidget(new QLabel(QStringLiteral("ab Spalte"), this));
    columnRange->addWidget(ErsteSpalteEdit);
    columnRange->addWidget(new QLabel(QStringLiteral("Anzahl"), this));
    columnRange->addWidget(SpaltenzahlEdit);
    auto* binning = new QHBoxLayout;
    binning->addWidget(ZusammenfassenBtn);
    binning->addWidget(FaktorEdit);
    binning->addStretch(1);
    auto* form = new QFormLayout;
    auto* pathLabel = new QLabel(fileLabel, this);
    pathLabel->setBuddy(PfadEdit);
    form->addRow(pathLabel, fileRow);
    form->addRow(QStringLiteral("Zeilenband:"), rowBand);
    form->addRow(QString(), GedrehtBox);
    form->addRow(QString(), GespiegeltBox);
    form->addRow(QStringLiteral("Breite Bilder:"), columnRange);
    form->addRow(QString(), binning);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(Vorschau, 0, Qt::AlignHCenter);
    layout->addWidget(HinweisText);

    connect(DurchsuchenBtn, &QPushButton::clicked, this, [this] { browse(); });
    // This signal also comes when the field merely loses the focus; takePathFromEdit ignores an
    // unchanged text.
    connect(PfadEdit, &QLineEdit::editingFinished, this, [this] { takePathFromEdit(); });
    connect(GedrehtBox, &QCheckBox::toggled, this, [this] { orientationChanged(); });
    // The band's last row never lies before its first: a count of rows below one would read
    // as "every row from the first on".
    connect(ErsteZeileEdit, &QSpinBox::valueChanged, LetzteZeileEdit, &QSpinBox::setMinimum);
    // Connected after the setMinimum link, because slots run in the order of connection: when the
    // first row is raised past the last, the last has already moved along before the preview reads
    // the band.
    for (QSpinBox* box :
         {ErsteZeileEdit, LetzteZeileEdit, ErsteSpalteEdit, SpaltenzahlEdit, FaktorEdit}) {
        connect(box, &QSpinBox::valueChanged, this, [this] { updatePreview(); });
    }
    for (QAbstractButton* button :
         {static_cast<QAbstractButton*>(GespiegeltBox), static_cast<QAbstractButton*>(BereichBtn),
          static_cast<QAbstractButton*>(ZusammenfassenBtn)}) {
        connect(button, &QAbstractButton::toggled, this, [this] { updatePreview(); });
    }
    // With no image yet this disables the controls and shows the empty preview.
    resetLimits();
}

SpectrumFilePanel::~SpectrumFilePanel() = default;

void SpectrumFilePanel::browse() {
    QString path;
    {
        const platform::NoDialogSettings noSettings;
        path = QFileDialog::getOpenFileName(
            this, title() + QStringLiteral(" \u00F6ffnen"), QFileInfo(PfadEdit->text()).path(),
            QString::fromLatin1(kImageFilter), nullptr, QFileDialog::DontUseNativeDialog);
    }
    // Cancelling leaves the image and its settings alone. Choosing the file already open reads it
    // again and resets the controls.
    if (!path.isEmpty()) {
        setPath(path);
    }
}

void SpectrumFilePanel::takePathFromEdit() {
    // Compared as shown: a name that is no UTF-8 is shown changed, and is kept while the user
    // leaves the field as it is.
    if (PfadEdit->text() != (image_ ? shownPath(image_->path()) : QString())) {
        setPath(PfadEdit->text());
    }
}

void SpectrumFilePanel::setPath(const QString& path) {
    setPathBytes(QFile::encodeName(path).toStdString());
}

void SpectrumFilePanel::setPathBytes(const std::string& path) {
    PfadEdit->setText(shownPath(path));
    // Dropped before the new file is opened, so that a failure leaves the panel without an image
    // and not with the former one under the new path.
    image_.reset();
    notes_.clear();
    try {
        image_ = formats::OpenImage(path);
        QStringList notes;
        for (const std::string& note : formats::NotesForUser(*image_)) {
            notes << QString::fromStdString(note);
        }
        notes_ = notes.join(QLatin1Char('\n'));
    } catch (const formats::ImageError& error) {
        // The message takes the place of the notes, and updatePreview shows it below the empty
        // picture.
        notes_ = QString::fromStdString(error.what());
    }
    GedrehtBox->setChecked(false);
    GespiegeltBox->setChecked(false);
    // Needed even after the boxes were cleared: toggled is sent only when a box really changes,
    // and the new image has its own size.
    resetLimits();
}

// Restores an earlier choice on top of the defaults that setPathBytes has just set. GedrehtBox
// must come before the rows and columns, because its toggling runs resetLimits and would overwrite
// them.
void SpectrumFilePanel::setChoice(const formats::ImageChoice& chosen) {
    setPathBytes(chosen.path);
    if (!image_) {
        return;
    }
    const formats::ProfileSettings& settings = chosen.settings;
    GedrehtBox->setChecked(settings.transposed);
    GespiegeltBox->setChecked(settings.mirrored);
    // A firstRow of 9 with a rowCount of 20 shows as rows 10 to 29. A rowCount of 0 leaves the
    // last row at the image's end, where resetLimits put it.
    ErsteZeileEdit->setValue(clampedToInt(settings.firstRow + 1));
    if (settings.rowCount != 0) {
        LetzteZeileEdit->setValue(clampedToInt(settings.firstRow + settings.rowCount));
    }
    // ZusammenfassenBtn is already checked by resetLimits. On an image that is not wide the factor
    // is disabled, and currentSettings passes it over.
    if (settings.binning > 1 || !BereichBtn->isEnabled()) {
        FaktorEdit->setValue(static_cast<int>(settings.binning));
        return;
    }
    // A wide image without binning can only have been chosen by a range of columns. A columnCount
    // of 0 keeps the largest count allowed.
    BereichBtn->setChecked(true);
    ErsteSpalteEdit->setValue(clampedToInt(settings.firstColumn + 1));
    if (settings.columnCount != 0) {
        SpaltenzahlEdit->setValue(clampedToInt(settings.columnCount));
    }
}

// The limits for rows and columns depend on the orientation, so the band and the columns start
// afresh.
void SpectrumFilePanel::orientationChanged() {
    resetLimits();
}

void SpectrumFilePanel::resetLimits() {
    // The setters below send signals that would each run updatePreview on half-set controls; the
    // flag holds these back until the single call at the end. It does not stop the setMinimum link
    // between the two row boxes.
    updating_ = true;
    const bool open = image_ != nullptr;
    for (QWidget* control : std::initializer_list<QWidget*>{GedrehtBox, GespiegeltBox,
                                                            ErsteZeileEdit, LetzteZeileEdit}) {
        control->setEnabled(open);
    }
    formats::TurnedSize size;
    if (open) {
        size = formats::TurnedSizeOf(*image_, GedrehtBox->isChecked());
    }
    // At least 1, so that the ranges below never end before they begin.
    const int rows = std::max(1, clampedToInt(size.height));
    const int columns = std::max(1, clampedToInt(size.width));
    ErsteZeileEdit->setRange(1, rows);
    ErsteZeileEdit->setValue(1);
    LetzteZeileEdit->setRange(1, rows);
    LetzteZeileEdit->setValue(rows);
    // An image with exactly mostColumns_ columns is not wide and needs no choice of columns.
    const bool wide = open && size.width > mostColumns_;
    for (QWidget* control : std::initializer_list<QWidget*>{
             BereichBtn, ZusammenfassenBtn, ErsteSpalteEdit, SpaltenzahlEdit, FaktorEdit}) {
        control->setEnabled(wide);
    }
    ErsteSpalteEdit->setRange(1, columns);
    ErsteSpalteEdit->setValue(1);
    // Limited by the image as well as by mostColumns_, so the full count is a valid start.
    SpaltenzahlEdit->setRange(1, clampedToInt(std::min<std::uint64_t>(mostColumns_, columns)));
    SpaltenzahlEdit->setValue(SpaltenzahlEdit->maximum());
    FaktorEdit->setRange(1, columns);
    // Division rounded up gives the smallest factor that brings the width within the limit: 2500
    // columns with a limit of 1000 give (2500 + 999) / 1000 = 3. mostColumns_ must not be 0.
    FaktorEdit->setValue(static_cast<int>(
        std::max<std::uint64_t>(1, (size.width + mostColumns_ - 1) / mostColumns_)));
    ZusammenfassenBtn->setChecked(true);
    // Must be cleared before the call, or updatePreview would return at once.
    updating_ = false;
    updatePreview();
}

formats::ProfileSettings SpectrumFilePanel::currentSettings() const {
    formats::ProfileSettings settings;
    settings.transposed = GedrehtBox->isChecked();
    settings.mirrored = GespiegeltBox->isChecked();
    settings.firstRow = static_cast<std::uint64_t>(ErsteZeileEdit->value() - 1);
    // Both ends belong to the band: rows 10 to 29 give a firstRow of 9 and a rowCount of 20.
    settings.rowCount = static_cast<std::uint64_t>(
        std::max(0, LetzteZeileEdit->value() - ErsteZeileEdit->value() + 1));
    // The enabled state tells a wide image from others: if it is not wide, neither branch runs and
    // the column fields keep their defaults. Range and binning are never filled in together.
    if (BereichBtn->isEnabled() && BereichBtn->isChecked()) {
        settings.firstColumn = static_cast<std::uint64_t>(ErsteSpalteEdit->value() - 1);
        settings.columnCount = static_cast<std::uint64_t>(SpaltenzahlEdit->value());
    } else if (FaktorEdit->isEnabled()) {
        settings.binning = static_cast<std::uint32_t>(FaktorEdit->value());
    }
    return settings;
}

void SpectrumFilePanel::updatePreview() {
    if (updating_) {
        return;
    }
    if (!image_) {
        // A QLabel shows either a picture or a text, so setting one replaces the other.
        Vorschau->setPixmap(QPixmap());
        Vorschau->setText(QStringLiteral("(kein Bild)"));
        HinweisText->setText(notes_);
        return;
    }
    const formats::ProfileSettings settings = currentSettings();
    QString text =
        QStringLiteral("%1 \u00D7 %2 Bildpunkte").arg(image_->width()).arg(image_->height());
    try {
        // Throws ImageError for settings it refuses. Text and picture both use the checked
        // settings, not the raw ones from the controls.
        const formats::ProfileSettings checked =
            formats::CheckedSettings(*image_, settings, mostColumns_);
        text += QStringLiteral("; Profil aus %1 Spalten, gemittelt \u00FCber %2 Zeilen.")
                    .arg(formats::ProfileWidth(checked))
                    .arg(checked.rowCount);
        Vorschau->setPixmap(QPixmap::fromImage(
            MakeSpectrumPreview(*image_, checked, kPreviewWidth, kPreviewHeight)));
    } catch (const formats::ImageError& error) {
        text += QStringLiteral("\n") + QString::fromStdString(error.what());
        // The chosen part was refused or could not be drawn, so the picture is tried once more
        // with the orientation alone. The user still sees the image while correcting the numbers,
        // with the reason below it.
        try {
            Vorschau->setPixmap(QPixmap::fromImage(MakeSpectrumPreview(
                *image_, formats::ProfileSettings{settings.transposed, settings.mirrored},
                kPreviewWidth, kPreviewHeight)));
        } catch (const formats::ImageError& unreadable) {
            // The rows themselves cannot be read (a file cut short): no picture, and the
            // message stays in the panel instead of leaving through the dialog's event loop.
            Vorschau->setPixmap(QPixmap());
            Vorschau->setText(QStringLiteral("(kein Bild)"));
            // Compares the texts, not the pointers, so that the same message is not shown twice.
            if (std::string_view(unreadable.what()) != error.what()) {
                text += QStringLiteral("\n") + QString::fromStdString(unreadable.what());
            }
        }
    }
    if (!notes_.isEmpty()) {
        text += QLatin1Char('\n') + notes_;
    }
    HinweisText->setText(text);
}

// Gives nothing only when no image is open. The settings are passed on as the controls stand,
// without CheckedSettings, so a selection for which the preview shows an error is returned too.
std::optional<formats::ImageChoice> SpectrumFilePanel::choice() const {
    if (!image_) {
        return std::nullopt;
    }
    return formats::ImageChoice{image_->path(), currentSettings()};
}
