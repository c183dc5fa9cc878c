#pragma once

#include <QProxyStyle>

namespace platform {

// The application's style, unchanged but for when one icon is loaded. Qt reads the menu bar's
// extension arrow as soon as a menu bar is made, through image-format detection, which loads
// every image-format plugin installed (about 10 ms of the start-up); the arrow is shown only
// when the menus do not fit. Here the style's own arrow is read the first time it is painted.
class ApplicationStyle : public QProxyStyle {
  public:
    // Wraps the style that the application object chose.
    ApplicationStyle();

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

} // namespace platform
