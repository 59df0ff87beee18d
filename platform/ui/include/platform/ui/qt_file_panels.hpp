#pragma once
// The file panels of QtPlatform are QFileDialogs opened without blocking (QFileDialog::open) on
// the main loop's next turn, after the update that asked for them: the open panel in the file
// mode the options ask for, with their label on the accept button (one folder when only folders
// are allowed; Qt has no mode for files and folders together, which chooses files), and the save
// panel in the folder with the suggested name. Tests watch
// them through the observer and answer them by accepting or rejecting the dialog.

#include "platform/ui/fn.hpp"

class QFileDialog;

namespace platform::ui {

// observer(dialog) runs for every file panel once it is open; an empty one stops watching.
void set_file_panel_observer(Fn<void(QFileDialog&)> observer);

}  // namespace platform::ui
