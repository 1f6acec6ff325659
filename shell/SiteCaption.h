#pragma once

#include <QString>

// The caption of a main window that names the current site: the window's own words and the
// site's name, drawn in a direction of its own, so that a name from a file cannot reorder its
// letters or the window's words.
QString siteCaption(const QString& prefix, const QString& name);
