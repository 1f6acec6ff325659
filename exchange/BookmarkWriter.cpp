#include "BookmarkWriter.h"

namespace exchange {

QString escapeHtml(const QString& text)
{
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\'':
            out += QLatin1String("&#39;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QByteArray writeBookmarks(const std::vector<SiteRecord>& sites)
{
    // The header as browsers write it; their importers look for the DOCTYPE and the META
    // charset.
    QString out = QStringLiteral("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                                 "<!-- This is an automatically generated file.\n"
                                 "     It will be read and overwritten.\n"
                                 "     DO NOT EDIT! -->\n"
                                 "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
                                 "charset=UTF-8\">\n"
                                 "<TITLE>Bookmarks</TITLE>\n"
                                 "<H1>Bookmarks</H1>\n"
                                 "<DL><p>\n");
    for (const SiteRecord& site : sites) {
        out += QLatin1String("    <DT><A HREF=\"");
        out += escapeHtml(site.address.value_or(QString()));
        out += QLatin1String("\">");
        out += escapeHtml(site.name.value_or(QString()));
        out += QLatin1String("</A>\n");
        if (site.description && !site.description->isEmpty()) {
            out += QLatin1String("    <DD>");
            out += escapeHtml(*site.description);
            out += u'\n';
        }
    }
    out += QLatin1String("</DL><p>\n");
    return out.toUtf8();
}

} // namespace exchange
