/*
 * Redirects Qt's process-wide path for native user settings while an object lives.
 */
#include "NoDialogSettings.h"

#include <QSettings>
#include <QStandardPaths>

namespace platform {

NoDialogSettings::NoDialogSettings() {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
}

NoDialogSettings::~NoDialogSettings() {
    // Puts back Qt's standard location, not whatever path was set before.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

} // namespace platform
