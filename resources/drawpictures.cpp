// Draws the program's pictures at the sizes and pixel ratios its windows show them, when the
// program is built, into a C++ source of their pixels (see PreparedPictures.h):
//   drawpictures OUTPUT SVGFOLDER RATIOS NAME:WIDTHxHEIGHT...
// RATIOS is a comma-separated list ("1,2"); each picture is drawn at every ratio.
#include "PictureDrawing.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <cstdio>

namespace {

// The bytes as one string literal, a line of 64 at a time: printable characters as they are,
// the rest as three-digit octal escapes, which end where their third digit does.
QByteArray literal(const uchar* bytes, qsizetype count)
{
    QByteArray text;
    text.reserve(count * 4 + count / 16);
    for (qsizetype i = 0; i < count; ++i) {
        if (i % 64 == 0) {
            text += i ? "\"\n    \"" : "    \"";
        }
        const uchar c = bytes[i];
        if (c >= 0x20 && c < 0x7f && c != '\\' && c != '"' && c != '?') {
            text += char(c);
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\%03o", unsigned(c));
            text += escape;
        }
    }
    return text + "\"";
}

} // namespace

int main(int argc, char* argv[])
{
    // The splash picture's word needs the font database; no screen is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: drawpictures OUTPUT SVGFOLDER RATIOS NAME:WIDTHxHEIGHT...\n");
        return 2;
    }
    QList<int> ratios;
    for (const QString& text : args[3].split(QLatin1Char(','))) {
        bool ok = false;
        const int ratio = text.toInt(&ok);
        if (!ok || ratio <= 0) {
            std::fprintf(stderr, "drawpictures: %s is not a pixel ratio\n", qPrintable(text));
            return 2;
        }
        ratios << ratio;
    }
    const QRegularExpression entry(QStringLiteral("^([a-z0-9-]+):([0-9]+)x([0-9]+)$"));
    QByteArray data;
    QByteArray table;
    int count = 0;
    for (qsizetype i = 4; i < args.size(); ++i) {
        const QRegularExpressionMatch match = entry.match(args[i]);
        if (!match.hasMatch()) {
            std::fprintf(stderr, "drawpictures: %s is not NAME:WIDTHxHEIGHT\n",
                         qPrintable(args[i]));
            return 2;
        }
        const QString name = match.captured(1);
        const QSize size(match.captured(2).toInt(), match.captured(3).toInt());
        const QString svg = QDir(args[2]).filePath(name + QStringLiteral(".svg"));
        for (const int ratio : ratios) {
            const QImage image = pictures::draw(svg, size, ratio);
            // A broken picture must stop the build rather than be shown blank.
            if (image.isNull()) {
                std::fprintf(stderr, "drawpictures: %s is not a readable SVG picture\n",
                             qPrintable(svg));
                return 1;
            }
            const QByteArray id = "p" + QByteArray::number(count++);
            data += "alignas(16) const unsigned char " + id + "[] =\n" +
                    literal(image.constBits(), image.sizeInBytes()) + ";\n";
            table += QStringLiteral("    {\"%1\", %2, %3, %4, %5},\n")
                         .arg(name)
                         .arg(size.width())
                         .arg(size.height())
                         .arg(ratio)
                         .arg(QString::fromLatin1(id))
                         .toUtf8();
        }
    }
    QFile out(args[1]);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "drawpictures: cannot write %s\n", qPrintable(args[1]));
        return 1;
    }
    out.write("// Drawn by drawpictures when the program was built; not to be edited.\n"
              "#include \"PreparedPictures.h\"\n\n"
              "namespace prepared {\n\nnamespace {\n");
    out.write(data);
    out.write("} // namespace\n\nconst Picture Pictures[] = {\n");
    out.write(table);
    out.write("};\nconst int PictureCount = " + QByteArray::number(count) + ";\n");
    out.write(QByteArray("const bool LittleEndian = ") +
              (QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "true" : "false") +
              ";\n\n} // namespace prepared\n");
    return out.error() == QFileDevice::NoError ? 0 : 1;
}
