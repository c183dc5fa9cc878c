#pragma once

namespace platform {

// Qt's file dialogs keep their history in the user's settings ("QtProject.conf") when they
// close. The program keeps no settings, so while one of these lives they are sent below
// /dev/null, where no file can be made, by root neither: a dialog starts from its defaults and
// its history is dropped. A scratch folder instead would stay behind whenever the program ends
// while a dialog is open.
class NoDialogSettings {
  public:
    NoDialogSettings();
    ~NoDialogSettings();
    NoDialogSettings(const NoDialogSettings&) = delete;
    NoDialogSettings& operator=(const NoDialogSettings&) = delete;
};

} // namespace platform
