#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace exchange {

// One link of a bookmark file: its title (white space folded as a browser shows it), its
// address, its description and the titles of the folders it is in, outermost first.
struct Bookmark
{
    QString title;
    QString address;
    QString description;
    QStringList folders;
    // The line of the file its link starts on, from 1.
    qint64 line = 0;
    // Whether the link names an address at all (an HREF, even an empty one).
    bool hasAddress = false;
};

// Reads the bookmark file browsers export (a DOCTYPE NETSCAPE-Bookmark-file-1 page of DL
// lists: DT entries holding an A link or an H3 folder title followed by the folder's own DL,
// and an optional DD description after a link). The HTML parser copes with the unclosed DT,
// DD and P tags these files are made of, and decodes entities. Throws ExchangeError when the
// bytes hold no bookmark list at all.
std::vector<Bookmark> readBookmarks(const QByteArray& html);

} // namespace exchange
