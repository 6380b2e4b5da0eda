#pragma once

#include <QString>

namespace wendlow {

// The folder a run keeps its diary in.
struct DataFolder {
    QString path; // absolute and clean
    // The executable's own folder: it holds the program too, so its mode is left alone and only
    // the diary's files in it are made private.
    bool besideProgram = false;
};

// What the choice of the data folder looks at; placesOfThisRun() reads them from the process.
struct FolderPlaces {
    QString requested;   // --data-dir as given; empty when absent
    QString workingDir;  // a relative --data-dir is taken from here
    QString programDir;  // the executable's folder
    QString xdgDataHome; // $XDG_DATA_HOME as set; empty or relative counts as unset
    QString home;        // the user's home folder
};

// Needs the QCoreApplication (for the executable's folder).
FolderPlaces placesOfThisRun(const QString& requested);

// --data-dir when given; else the executable's folder when it already holds a diary (a DATEINI
// folder); else $XDG_DATA_HOME/wendlow, by default ~/.local/share/wendlow.
DataFolder chooseDataFolder(const FolderPlaces& places);

// Makes the folder with any missing parents. False when there is no folder there afterwards.
bool makeDataFolder(const QString& path);

// The file whose lock says that a copy of the program runs on the folder.
QString lockFilePath(const QString& folderPath);

// Takes the rights of the group and of other users away from the diary's files, so that
// diaries, unlock passwords and the mail password are the user's alone: the folder itself
// (unless it is the executable's), DATEINI, every book folder (one holding Diary.edb) with all
// it holds, and the lock. Symbolic links are not followed; other files are not touched.
void makeDiaryPrivate(const DataFolder& folder);

} // namespace wendlow
