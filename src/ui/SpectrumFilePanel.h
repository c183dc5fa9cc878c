#pragma once

#include "formats/ProfileExtraction.h"

#include <QGroupBox>

#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace formats {
class ImageSource;
}

// One image of the open dialog: its file, its band of rows, its orientation and, for an
// image wider than the profile holds, a column range or a binning factor, with a preview.
class SpectrumFilePanel : public QGroupBox {
    Q_OBJECT

  public:
    // `fileLabel` names the path field, with the mnemonic that focuses it ("&Ostrand-Datei:").
    SpectrumFilePanel(const QString& title, const QString& fileLabel, std::uint64_t mostColumns,
                      QWidget* parent);
    ~SpectrumFilePanel() override;

    // Opens the file and sets the controls to the whole image; a file that cannot be read
    // leaves the panel empty and shows why in its text.
    void setPath(const QString& path);
    // The same for a name as the file system's bytes, which need not be valid UTF-8.
    void setPathBytes(const std::string& path);
    // Opens the file of `chosen` and sets the controls to its settings.
    void setChoice(const formats::ImageChoice& chosen);
    // The choice as the controls give it, or nothing while no image is open.
    std::optional<formats::ImageChoice> choice() const;
    // Opens the path the field shows when it is not the open image's: a field still being
    // edited (left by a mnemonic, not by Return or Tab) has not finished its editing yet.
    void takePathFromEdit();

    QLineEdit* PfadEdit = nullptr;
    QPushButton* DurchsuchenBtn = nullptr;
    QCheckBox* GedrehtBox = nullptr;
    QCheckBox* GespiegeltBox = nullptr;
    QSpinBox* ErsteZeileEdit = nullptr;
    QSpinBox* LetzteZeileEdit = nullptr;
    QRadioButton* BereichBtn = nullptr;
    QRadioButton* ZusammenfassenBtn = nullptr;
    QSpinBox* ErsteSpalteEdit = nullptr;
    QSpinBox* SpaltenzahlEdit = nullptr;
    QSpinBox* FaktorEdit = nullptr;
    QLabel* Vorschau = nullptr;
    QLabel* HinweisText = nullptr;

  private:
    void browse();
    void orientationChanged();
    void resetLimits();
    void updatePreview();
    formats::ProfileSettings currentSettings() const;

    std::uint64_t mostColumns_ = 0;
    std::unique_ptr<formats::ImageSource> image_;
    QString notes_;
    bool updating_ = false;
};
