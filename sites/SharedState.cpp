#include "SharedState.h"

QString AppDir;
QString BrowserPath;
bool SuspendSync = false;
