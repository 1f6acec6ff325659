#include "BookmarkWriter.h"

namespace exchange {

namespace {

// The text gathered before it goes to the sink: large enough that writing it costs little
// beside making it, small enough that a whole table never sits in memory.
constexpr qsizetype PieceChars = 32 * 1024;

const char* entityOf(QChar c)
{
    switch (c.unicode()) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '"':
        return "&quot;";
    case '\'':
        return "&#39;";
    default:
        return nullptr;
    }
}

void appendEscaped(QString& out, QStringView text)
{
    // The runs between the characters escaped go over whole.
    qsizetype plain = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (const char* entity = entityOf(text[i])) {
            out += text.sliced(plain, i - plain);
            out += QLatin1String(entity);
            plain = i + 1;
        }
    }
    out += text.sliced(plain);
}

} // namespace

QString escapeHtml(const QString& text)
{
    QString out;
    out.reserve(text.size() + 16);
    appendEscaped(out, text);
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

BookmarkWriter::BookmarkWriter(ByteSink sink) : m_sink(std::move(sink))
{
    m_text.reserve(PieceChars + 1024);
    // The header as browsers write it; their importers look for the DOCTYPE and the META
    // charset.
    m_text += QLatin1String("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                            "<!-- This is an automatically generated file.\n"
                            "     It will be read and overwritten.\n"
                            "     DO NOT EDIT! -->\n"
                            "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
                            "charset=UTF-8\">\n"
                            "<TITLE>Bookmarks</TITLE>\n"
                            "<H1>Bookmarks</H1>\n"
                            "<DL><p>\n");
}

void BookmarkWriter::add(const SiteRecord& site)
{
    const QString address = site.address.value_or(QString());
    if (address.trimmed().isEmpty()) {
        ++m_written.withoutAddress;
        return;
    }
    ++m_written.written;
    m_text += QLatin1String("    <DT><A HREF=\"");
    appendEscaped(m_text, address);
    m_text += QLatin1String("\">");
    if (site.name) {
        appendEscaped(m_text, *site.name);
    }
    m_text += QLatin1String("</A>\n");
    if (site.description && !site.description->isEmpty()) {
        m_text += QLatin1String("    <DD>");
        appendEscaped(m_text, *site.description);
        m_text += u'\n';
    }
    if (m_text.size() >= PieceChars) {
        send();
    }
}

WrittenBookmarks BookmarkWriter::finish()
{
    m_text += QLatin1String("</DL><p>\n");
    send();
    return m_written;
}

void BookmarkWriter::send()
{
    m_bytes.resize(m_encoder.requiredSpace(m_text.size()));
    const char* end = m_encoder.appendToBuffer(m_bytes.data(), m_text);
    // Both keep their room for the next piece.
    m_text.resize(0);
    m_sink(QByteArrayView(m_bytes.constData(), end - m_bytes.constData()));
}

} // namespace exchange
