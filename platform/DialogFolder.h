#pragma once

#include <QString>

namespace platform {

// Where the file dialog of one command opens: in the folder the user last chose a file in with
// that command, kept in the user's settings between runs, and in the home folder before that or
// once that folder is gone. Never the folder the program runs in, its hidden data folder.
class DialogFolder
{
public:
    // command names the command, "Import Bookmarks"; each keeps its own folder.
    explicit DialogFolder(QString command);

    QString start() const;
    // The folder of the file chosen in the dialog opens the next one.
    void remember(const QString& chosenFile) const;

private:
    QString m_key;
};

} // namespace platform
