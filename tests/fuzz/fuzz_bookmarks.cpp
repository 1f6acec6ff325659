// Any bytes as a bookmark file. Reading gives links or says the file is no bookmark file,
// never anything else; the same bytes read the same twice; and every link is as the reader
// promises: its title and its folders' titles folded, folders listed outer before inner as a browser shows them, a line from 1,
// no address where the link names none.
#include "FuzzCommon.h"

#include "BookmarkReader.h"
#include "ExchangeError.h"

#include <optional>

namespace {

std::optional<exchange::BookmarkFile> read(const QByteArray& bytes)
{
    try {
        return exchange::readBookmarks(bytes);
    } catch (const exchange::ExchangeError&) {
        return std::nullopt;
    }
}

QString bookmarkText(const exchange::Bookmark& b)
{
    return QStringLiteral("line %1 [%2|%3|%4|%5]")
        .arg(b.line)
        .arg(QString::number(b.folder), b.title, b.address, b.description);
}

// The link is named only when the rule is broken: naming every link would be most of the time
// spent on a file of deep folders.
void require(bool ok, const char* what, const exchange::Bookmark& b)
{
    fuzz::requireLazily(ok, what, [&b] { return bookmarkText(b); });
}

bool same(const exchange::Bookmark& a, const exchange::Bookmark& b)
{
    return a.title == b.title && a.address == b.address && a.description == b.description &&
           a.folder == b.folder && a.line == b.line && a.hasAddress == b.hasAddress;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const auto file = read(bytes);
    const auto fileAgain = read(bytes);
    fuzz::require(file.has_value() == fileAgain.has_value(), "the same bytes read alike twice");
    if (!file) {
        return 0;
    }
    const std::vector<exchange::BookmarkFolder>& folders = file->folders;
    fuzz::require(folders.size() == fileAgain->folders.size(),
                  "the same bytes give as many folders twice");
    for (std::size_t i = 0; i < folders.size(); ++i) {
        const exchange::BookmarkFolder& folder = folders[i];
        fuzz::require(folder.parent >= -1 && folder.parent < int(i),
                      "a folder's parent comes before it");
        fuzz::require(!folder.title.isEmpty() && folder.title == folder.title.simplified(),
                      "a folder's title is folded and not empty");
        fuzz::require(folder.title == fileAgain->folders[i].title &&
                          folder.parent == fileAgain->folders[i].parent,
                      "the same bytes give the same folders twice");
    }
    const std::vector<exchange::Bookmark>* bookmarks = &file->bookmarks;
    const std::vector<exchange::Bookmark>* again = &fileAgain->bookmarks;
    fuzz::require(bookmarks->size() == again->size(), "the same bytes give as many links twice");
    const qint64 lines = bytes.count('\n') + bytes.count('\r') + 1;
    for (std::size_t i = 0; i < bookmarks->size(); ++i) {
        const exchange::Bookmark& b = (*bookmarks)[i];
        require(same(b, (*again)[i]), "the same bytes give the same links twice", b);
        require(b.title == b.title.simplified(), "a title is folded", b);
        require(b.folder >= -1 && b.folder < int(folders.size()), "a link's folder is one of the file's",
                b);
        require(b.line >= 1 && b.line <= lines, "a link's line is one of the file's", b);
        require(b.hasAddress || b.address.isEmpty(), "a link that names no address has none", b);
    }
    return 0;
}
