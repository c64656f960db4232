#pragma once

class WinPreferences;

namespace framework {
class FolderItem;
}

namespace settings {

// Writes the settings file whole from the window's controls (never from the mirrors): filler
// lines, the scrambled key lines, filler lines. The lines go to a temporary file beside it that
// replaces it only once every line is written, so after any failure the old file is as it was.
// Throws RuntimeException when the file cannot be created or written.
void writeSettingsFile(const WinPreferences& window, const framework::FolderItem& file);

} // namespace settings
