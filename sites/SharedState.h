#pragma once

#include <QString>

// The three values every command shares for the whole run; nothing else is global.
// AppDir: the program's directory, the current directory at start-up, written once.
// BrowserPath: the browser chosen by Browser setup; empty means the default handler.
// SuspendSync: while true, the site navigator's Reposition handling leaves the list
// selection (in the Lite edition, the caption) alone.
extern QString AppDir;
extern QString BrowserPath;
extern bool SuspendSync;
