#pragma once

#include "framework/FolderItem.h"
#include "framework/Handle.h"

#include <QString>

namespace framework {

// The user's standard folders and the running executable, each nil when the system gives none.
// Desktop and documents are the XDG user folders, or the home folder when one does not exist;
// application data is $XDG_DATA_HOME, created when missing, and trash its "Trash" folder, which
// need not exist (the first move to the trash makes it). Temporary is nil when $TMPDIR names no
// folder (missing, or a file), never the working folder.
class SpecialFolder final {
public:
    static Handle<FolderItem> applicationData();
    static Handle<FolderItem> desktop();
    static Handle<FolderItem> documents();
    static Handle<FolderItem> trash();
    static Handle<FolderItem> temporary();

    static Handle<FolderItem> executableFile();
    // Tests run the program as if its executable lay at path; an empty path restores the real one.
    static void setExecutablePath(const QString& path);

    // The executable's parent's parent's "Resources" item, which need not exist. Throws
    // NilObjectException when the executable or one of those parents is missing.
    static FolderItem resources();
};

} // namespace framework
