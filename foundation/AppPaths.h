#pragma once
// The two folders the program starts from: its own (AppPath), which holds
// the files it ships with, and the user's music folder.
//
// The files the program ships with are the tag library, the skin schemes
// ("Skins") and the help pages ("WebHelp").  They lie beside the program.  A program that runs elsewhere than that
// folder (test programs and scripts working in a build tree) names it in the
// environment variable SV_BIN_DIR.  No folder is compiled into the program
// and nothing else is searched, so no one who can create a folder elsewhere
// on the machine can put a library or a file in the program's way.  Tests may
// set the folder directly, which wins over the variable.

#include <QString>

inline constexpr char kAppPathVariable[] = "SV_BIN_DIR";

QString AppPath();
void SetAppPathForTesting(const QString& path);

// The user's music folder: XDG_MUSIC_DIR as the environment or the user's
// folder settings ($XDG_CONFIG_HOME/user-dirs.dirs) give it, when that names
// an existing folder; the home folder otherwise.  A place the user may write
// to, unlike the program's own folder once it is installed.
QString UserMusicFolder();
