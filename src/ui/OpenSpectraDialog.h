#pragma once

#include "formats/ProfileExtraction.h"

#include <QDialog>

#include <functional>

class QPushButton;
class SpectrumFilePanel;

// "Spektren öffnen": the east-limb and the west-limb image, each with its band of rows,
// orientation and, for wide images, columns. "Übernehmen" hands both choices to the accepter;
// when that raises, its message is shown and the dialog stays open with everything as it was.
class OpenSpectraDialog : public QDialog {
    Q_OBJECT

  public:
    using Accepter =
        std::function<void(const formats::ImageChoice& east, const formats::ImageChoice& west)>;

    OpenSpectraDialog(std::uint64_t mostColumns, Accepter accepter, QWidget* parent);

    SpectrumFilePanel* OstPanel = nullptr;
    SpectrumFilePanel* WestPanel = nullptr;
    QPushButton* UebernehmenBtn = nullptr;
    QPushButton* AbbrechenBtn = nullptr;

  private:
    void UebernehmenBtnClick();

    Accepter accepter_;
};
