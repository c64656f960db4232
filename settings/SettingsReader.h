#pragma once

class WinPreferences;

namespace framework {
class FolderItem;
}

namespace settings {

// Reads the settings file into the window's controls and mirrors; a missing file, or anything
// there that is no regular file, changes nothing. The leading filler lines are skipped unread;
// after them every line that unscrambles to a well-formed key line is applied at once, in file
// order, so a later line for a key wins. Any other line, whatever its bytes, is ignored. Throws
// RuntimeException when the file cannot be opened or read; what earlier lines applied stays
// applied.
void readSettingsFile(WinPreferences& window, const framework::FolderItem& file);

} // namespace settings
