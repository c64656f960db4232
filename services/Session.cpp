/*
 * Empties the Session globals at finalisation and, for tests, puts every one back to its starting
 * value.
 */
#include "services/Session.h"

namespace Session {

void release() {
    applicationName.clear();
    for (auto* folder : {&SpecialFolderResources, &SpecialFolderPreferences,
                         &SpecialFolderDatabases, &SpecialFolderTemporary, &SpecialFolderDesktop,
                         &SpecialFolderDocuments, &SpecialFolderTrash})
        folder->reset();
    for (auto* database : {&myBibleDB, &myCensus, &myPostcodesDB, &myDictionary, &myHTMLcodesDB,
                           &ScreensDB, &myQuibbetDB})
        database->reset();
    for (auto* text : {&SQLHost, &SQLDatabaseName, &SQLUsername, &SQLPassword, &LoginSalt,
                       &LoginNoReplyPassword})
        text->clear();
}

void reset() {
    // release leaves the two numbers alone, since neither is in its lists, so reset sets them
    // after it.
    release();
    // The values Session.h starts them with.
    SQLPort = 0;
    SQLTimeout = 10;
}

} // namespace Session
