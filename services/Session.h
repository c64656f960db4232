#pragma once

#include "framework/FolderItem.h"
#include "framework/Handle.h"
#include "framework/SQLiteDatabase.h"

#include <QString>

#include <cstdint>

// Program-wide globals that live until the process ends. The Open sequence fills them once at
// start-up; finalisation releases them.
namespace Session {

inline QString applicationName;
inline const QString PreferencesFileName = QStringLiteral("VLS.pref");

inline framework::Handle<framework::FolderItem> SpecialFolderResources;
inline framework::Handle<framework::FolderItem> SpecialFolderPreferences;
inline framework::Handle<framework::FolderItem> SpecialFolderDatabases;
inline framework::Handle<framework::FolderItem> SpecialFolderTemporary;
inline framework::Handle<framework::FolderItem> SpecialFolderDesktop;
inline framework::Handle<framework::FolderItem> SpecialFolderDocuments;
inline framework::Handle<framework::FolderItem> SpecialFolderTrash;

inline framework::Handle<framework::SQLiteDatabase> myBibleDB;
inline framework::Handle<framework::SQLiteDatabase> myCensus;
inline framework::Handle<framework::SQLiteDatabase> myPostcodesDB;
inline framework::Handle<framework::SQLiteDatabase> myDictionary;
inline framework::Handle<framework::SQLiteDatabase> myHTMLcodesDB;
// Only other applications of the maker use these two; here they stay nil.
inline framework::Handle<framework::SQLiteDatabase> ScreensDB;
inline framework::Handle<framework::SQLiteDatabase> myQuibbetDB;

// Database-server and login settings. Nothing in this program reads them after start-up.
inline QString SQLHost;
inline std::int32_t SQLPort = 0;
inline QString SQLDatabaseName;
inline QString SQLUsername;
inline QString SQLPassword;
inline std::int32_t SQLTimeout = 10;
inline QString LoginSalt;
inline QString LoginNoReplyPassword;

// Finalisation: every text becomes empty and every folder and database handle nil.
void release();

// Every global back to the value it starts with, as in a new process. For tests.
void reset();

} // namespace Session
