#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace exchange {

// A named folder of a bookmark file. Folders are listed outer before inner, so a folder's
// parent always comes before it.
struct BookmarkFolder
{
    QString title;
    // The folder it is in, by its place in the file's folders; -1 at the top.
    int parent = -1;
};

// One link of a bookmark file: its title (white space folded as a browser shows it), its
// address, its description and the folder it is in.
struct Bookmark
{
    QString title;
    QString address;
    QString description;
    // The innermost named folder it is in, by its place in the file's folders; -1 at the top.
    int folder = -1;
    // The line of the file its link starts on, from 1.
    qint64 line = 0;
    // Whether the link names an address at all (an HREF, even an empty one).
    bool hasAddress = false;
    // What a browser keeps with a link and the site table has no place for: tags (TAGS) and a
    // keyword that opens the link from the address bar (SHORTCUTURL).
    bool hasTags = false;
    bool hasKeyword = false;
};

// The links of a bookmark file in file order, and its folders. A link names its folder rather
// than carrying the titles of every folder above it, so deep nesting costs no more than the
// file itself.
struct BookmarkFile
{
    std::vector<BookmarkFolder> folders;
    std::vector<Bookmark> bookmarks;
};

// Reads the bookmark file browsers export (a DOCTYPE NETSCAPE-Bookmark-file-1 page of DL
// lists: DT entries holding an A link or an H3 folder title followed by the folder's own DL,
// and an optional DD description after a link). The HTML parser copes with the unclosed DT,
// DD and P tags these files are made of, and decodes entities. Throws ExchangeError when the
// bytes hold no bookmark list at all.
BookmarkFile readBookmarks(const QByteArray& html);

} // namespace exchange
