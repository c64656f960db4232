#pragma once

class WinPreferences;

namespace framework {
class FolderItem;
}

namespace settings {

// Writes the settings file whole from the window's controls (never from the mirrors): filler
// lines, the scrambled key lines, filler lines. The lines go to a temporary file beside it that
// replaces it only once every line is written, so after any failure the old file is as it was.
// A settings file that is a symbolic link is written through, and the link stays. A save of
// another copy of the program is waited for, briefly (TextOutputStream::otherWriteWait). Throws
// RuntimeException when the file cannot be created or written; its message ends with the reason
// in plain words ("there is no space left on the disc").
void writeSettingsFile(const WinPreferences& window, const framework::FolderItem& file);

} // namespace settings
