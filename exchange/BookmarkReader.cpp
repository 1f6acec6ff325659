#include "BookmarkReader.h"

#include "ExchangeError.h"

#include <QStringDecoder>
#include <climits>
#include <cstring>
#include <libxml/HTMLparser.h>
#include <libxml/parserInternals.h>
#include <memory>
#include <optional>

namespace exchange {

namespace {

QString fromXml(const xmlChar* text, int size = -1)
{
    const auto* chars = reinterpret_cast<const char*>(text);
    return QString::fromUtf8(chars, size < 0 ? qsizetype(std::strlen(chars)) : size);
}

bool isTag(const xmlChar* name, const char* tag)
{
    return xmlStrcasecmp(name, reinterpret_cast<const xmlChar*>(tag)) == 0;
}

bool hasValue(const xmlChar* value)
{
    return value && !fromXml(value).trimmed().isEmpty();
}

// What the parser's events build: the links in file order, each with its folder. The
// parser closes implied elements itself, but not always where a bookmark file means them to
// end (an unclosed A runs on into the next entry), so a link's title and a description end
// here at the next entry, list or folder title, whatever the parser does.
struct Collector
{
    htmlParserCtxtPtr context = nullptr;
    BookmarkFile file;
    // One entry per open DL: the innermost named folder it is in (its own folder, or the one
    // around it for an unnamed list), -1 at the top.
    std::vector<int> lists;
    std::optional<QString> pendingFolder;
    bool sawList = false;

    enum class Collecting {
        Nothing,
        Title,
        FolderTitle,
        Description
    } collecting = Collecting::Nothing;
    QString text;
    // Whether the entry last begun is a link that has no description yet.
    bool linkLast = false;

    qint64 line() const { return context && context->input ? qint64(context->input->line) : 0; }

    int folder() const { return lists.empty() ? -1 : lists.back(); }

    // The folder of a DL that opens now: the pending title's, or the one around it when the
    // list has no title.
    int openList()
    {
        if (!pendingFolder || pendingFolder->isEmpty()) {
            return folder();
        }
        file.folders.push_back({*pendingFolder, folder()});
        return int(file.folders.size()) - 1;
    }

    void finish()
    {
        switch (collecting) {
        case Collecting::Title:
            file.bookmarks.back().title = text.simplified();
            break;
        case Collecting::FolderTitle:
            pendingFolder = text.simplified();
            break;
        case Collecting::Description: {
            QString description = text.trimmed();
            description.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            file.bookmarks.back().description = description;
            break;
        }
        case Collecting::Nothing:
            break;
        }
        collecting = Collecting::Nothing;
        text.clear();
    }

    void start(const xmlChar* name, const xmlChar** attributes)
    {
        if (isTag(name, "a")) {
            finish();
            Bookmark bookmark;
            bookmark.line = line();
            bookmark.folder = folder();
            for (const xmlChar** a = attributes; a && a[0]; a += 2) {
                if (isTag(a[0], "href")) {
                    bookmark.hasAddress = true;
                    bookmark.address = a[1] ? fromXml(a[1]).trimmed() : QString();
                } else if (isTag(a[0], "tags")) {
                    bookmark.hasTags = bookmark.hasTags || hasValue(a[1]);
                } else if (isTag(a[0], "shortcuturl") || isTag(a[0], "keyword")) {
                    bookmark.hasKeyword = bookmark.hasKeyword || hasValue(a[1]);
                }
            }
            file.bookmarks.push_back(std::move(bookmark));
            collecting = Collecting::Title;
            linkLast = true;
        } else if (isTag(name, "h3")) {
            finish();
            collecting = Collecting::FolderTitle;
            linkLast = false;
        } else if (isTag(name, "dd")) {
            finish();
            if (linkLast) {
                collecting = Collecting::Description;
                linkLast = false;
            }
        } else if (isTag(name, "dt")) {
            finish();
            linkLast = false;
        } else if (isTag(name, "dl")) {
            finish();
            sawList = true;
            lists.push_back(openList());
            pendingFolder.reset();
            linkLast = false;
        }
    }

    void end(const xmlChar* name)
    {
        if (isTag(name, "a") && collecting == Collecting::Title) {
            finish();
        } else if (isTag(name, "h3") && collecting == Collecting::FolderTitle) {
            finish();
        } else if (isTag(name, "dl")) {
            finish();
            if (!lists.empty()) {
                lists.pop_back();
            }
            linkLast = false;
        }
    }

    void characters(const xmlChar* chars, int size)
    {
        if (collecting != Collecting::Nothing) {
            text += fromXml(chars, size);
        }
    }
};

Collector& collector(void* user)
{
    return *static_cast<Collector*>(user);
}

struct ContextFree
{
    void operator()(htmlParserCtxtPtr context) const { htmlFreeParserCtxt(context); }
};

bool isUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder decodes only when its result is taken as a string.
    const QString decoded = decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace

BookmarkFile readBookmarks(const QByteArray& html)
{
    if (html.size() > INT_MAX) {
        throw ExchangeError(QStringLiteral("The file is too large to be a bookmark file."));
    }
    htmlSAXHandler sax{};
    sax.startElement = [](void* user, const xmlChar* name, const xmlChar** attributes) {
        collector(user).start(name, attributes);
    };
    sax.endElement = [](void* user, const xmlChar* name) { collector(user).end(name); };
    sax.characters = [](void* user, const xmlChar* chars, int size) {
        collector(user).characters(chars, size);
    };
    // Nothing is said about errors: the parser recovers from them as browsers do.
    sax.error = nullptr;
    sax.warning = nullptr;

    Collector result;
    // Browsers write UTF-8 and say so in a META tag. A file that is valid UTF-8 is read as
    // UTF-8 whatever it says (some tools leave the tag out, and the parser would then take
    // Latin-1); other bytes are read as the file's META says.
    const bool utf8 = isUtf8(html);
    std::unique_ptr<htmlParserCtxt, ContextFree> context(
        htmlCreatePushParserCtxt(&sax, &result, nullptr, 0, nullptr,
                                 utf8 ? XML_CHAR_ENCODING_UTF8 : XML_CHAR_ENCODING_NONE));
    if (!context) {
        throw ExchangeError(QStringLiteral("There is not enough memory to read the file."));
    }
    result.context = context.get();
    htmlCtxtUseOptions(context.get(), HTML_PARSE_RECOVER | HTML_PARSE_NOERROR |
                                          HTML_PARSE_NOWARNING | HTML_PARSE_NONET |
                                          (utf8 ? HTML_PARSE_IGNORE_ENC : 0));
    htmlParseChunk(context.get(), html.constData(), int(html.size()), 1);
    result.finish();
    if (!result.sawList && result.file.bookmarks.empty()) {
        throw ExchangeError(QStringLiteral("The file holds no bookmark list: it is not a "
                                           "bookmark file as browsers export them."));
    }
    return std::move(result.file);
}

} // namespace exchange
