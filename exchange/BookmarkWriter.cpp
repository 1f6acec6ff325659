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

QString WrittenBookmarks::leftOutLine() const
{
    if (withoutAddress == 0) {
        return {};
    }
    return withoutAddress == 1 ? QStringLiteral("1 site without an address was not written.")
                               : QStringLiteral("%1 sites without an address were not written.")
                                     .arg(withoutAddress);
}

WrittenBookmarks writeBookmarks(const std::vector<SiteRecord>& sites)
{
    WrittenBookmarks result;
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
        const QString address = site.address.value_or(QString());
        if (address.trimmed().isEmpty()) {
            ++result.withoutAddress;
            continue;
        }
        ++result.written;
        out += QLatin1String("    <DT><A HREF=\"");
        out += escapeHtml(address);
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
    result.html = out.toUtf8();
    return result;
}

} // namespace exchange
