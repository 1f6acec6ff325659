#include "Resources.h"

#include <QDir>
#include <QImage>
#include <QSvgRenderer>
#include <QtTest>

namespace {

struct Shown
{
    const char* name;
    QSize size;
};

// Every picture at each size a window shows it (toolbar panels converted from twips).
const Shown kShown[] = {
    {"open", {32, 32}},      {"delete", {29, 30}},         {"add", {32, 32}},
    {"search", {32, 29}},    {"connect", {33, 33}},        {"shrink", {30, 25}},
    {"drovemark", {16, 16}}, {"drovemark", {32, 32}},      {"lite", {16, 16}},
    {"lite", {32, 32}},      {"about", {16, 16}},          {"about", {32, 32}},
    {"logo", {72, 50}},      {"aboutpicture", {194, 226}}, {"splash", {194, 226}},
    {"addsite", {32, 32}},   {"searchdialog", {41, 33}},   {"key", {32, 32}},
    {"eye", {16, 16}},       {"eye-off", {16, 16}},
};

int opaquePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) == 255 ? 1 : 0;
    return count;
}

bool columnsTransparent(const QImage& image, int from, int to)
{
    for (int x = from; x < to; ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

} // namespace

class TestResources : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initResources(); }

    // A file listed in the resource file but shown nowhere is either dead weight or a picture
    // somebody forgot to check here.
    void everyListedPictureIsChecked()
    {
        QStringList listed = QDir(QStringLiteral(":/drovemark")).entryList(QDir::Files);
        QStringList checked;
        for (const Shown& shown : kShown)
            checked << QString::fromLatin1(shown.name) + QStringLiteral(".svg");
        checked.removeDuplicates();
        listed.sort();
        checked.sort();
        QCOMPARE(listed, checked);
    }

    void rendersAtItsSize_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        for (const Shown& shown : kShown)
            QTest::addRow("%s %dx%d", shown.name, shown.size.width(), shown.size.height())
                << QString::fromLatin1(shown.name) << shown.size;
    }

    void rendersAtItsSize()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);

        QSvgRenderer renderer(QStringLiteral(":/drovemark/%1.svg").arg(name));
        QVERIFY(renderer.isValid());

        const QPixmap pixmap = picture(name, size);
        // Its size in the widgets' units, its pixels the screen's: at a scale factor of 2 (run
        // as tst_resources_scale2) each unit is two pixels, drawn, not stretched.
        const qreal ratio = qApp->devicePixelRatio();
        QCOMPARE(pixmap.deviceIndependentSize(), QSizeF(size));
        QCOMPARE(pixmap.devicePixelRatio(), ratio);
        QCOMPARE(pixmap.size(), size * ratio);
        if (qEnvironmentVariable("QT_SCALE_FACTOR") == QStringLiteral("2")) {
            QCOMPARE(ratio, 2.0);
        }
        // A drawing that sits outside its view box, or a fill the renderer could not parse,
        // leaves the picture (nearly) empty.
        const QImage image = pixmap.toImage();
        const int area = pixmap.width() * pixmap.height();
        QVERIFY2(
            opaquePixels(image) * 8 >= area,
            qPrintable(
                QStringLiteral("only %1 of %2 pixels drawn").arg(opaquePixels(image)).arg(area)));
    }

    // Every picture a window shows was drawn when the program was built, for screens of one
    // and two pixels to a unit, and is what drawing its SVG file now gives: a size changed in
    // a window without the build's list, or pixels left from an older drawing, would show.
    void preparedAsDrawn_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qreal>("ratio");
        for (const Shown& shown : kShown)
            for (const int ratio : {1, 2})
                QTest::addRow("%s %dx%d @%d", shown.name, shown.size.width(), shown.size.height(),
                              ratio)
                    << QString::fromLatin1(shown.name) << shown.size << qreal(ratio);
    }

    void preparedAsDrawn()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(qreal, ratio);
        const QImage prepared = preparedPicture(name, size, ratio);
        QVERIFY(!prepared.isNull());
        QCOMPARE(prepared.devicePixelRatio(), ratio);
        QCOMPARE(prepared.size(), size * ratio);
        QCOMPARE(prepared, drawnPicture(name, size, ratio));
    }

    // Sizes and ratios not drawn beforehand are drawn when asked for, in every name form.
    void otherSizesDrawnWhenAsked_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("size") << QStringLiteral("open") << QSize(40, 40) << 1.0;
        QTest::newRow("ratio") << QStringLiteral("open.svg") << QSize(32, 32) << 1.5;
        QTest::newRow("resource path")
            << QStringLiteral(":/drovemark/splash.svg") << QSize(97, 113) << 3.0;
    }

    void otherSizesDrawnWhenAsked()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(qreal, ratio);
        QVERIFY(preparedPicture(name, size, ratio).isNull());
        const QImage drawn = drawnPicture(name, size, ratio);
        QCOMPARE(drawn.size(), size * ratio);
        QVERIFY(opaquePixels(drawn) * 8 >= drawn.width() * drawn.height());
    }

    // The About and splash pictures fill their dark grey panels edge to edge.
    void windowPicturesAreOnDarkGrey_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("about window") << QStringLiteral("aboutpicture");
        QTest::newRow("splash") << QStringLiteral("splash");
    }

    void windowPicturesAreOnDarkGrey()
    {
        QFETCH(QString, name);
        const QImage image = picture(name, QSize(194, 226)).toImage();
        const QColor darkGrey(64, 64, 64);
        for (const QPoint corner : {QPoint(0, 0), QPoint(193, 0), QPoint(0, 225), QPoint(193, 225)})
            QCOMPARE(image.pixelColor(corner), darkGrey);
        QCOMPARE(opaquePixels(image), 194 * 226);
    }

    void nameForms_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("with suffix") << QStringLiteral("open.svg");
        QTest::newRow("resource path") << QStringLiteral(":/drovemark/open.svg");
    }

    void nameForms()
    {
        QFETCH(QString, name);
        const QSize size(32, 32);
        QCOMPARE(picture(name, size).toImage(), picture(QStringLiteral("open"), size).toImage());
    }

    void missingPictureIsNull()
    {
        QVERIFY(picture(QStringLiteral("nosuch"), QSize(32, 32)).isNull());
        QVERIFY(picture(QStringLiteral("open"), QSize(0, 32)).isNull());
    }

    // The renderer would stretch a square icon over a wide panel; it must stay square and centred.
    void keepsProportions()
    {
        const QImage wide = picture(QStringLiteral("open"), QSize(64, 32)).toImage();
        QVERIFY(columnsTransparent(wide, 0, 16));
        QVERIFY(columnsTransparent(wide, 48, 64));
        QVERIFY(!columnsTransparent(wide, 16, 48));
        QCOMPARE(wide.copy(16, 0, 32, 32),
                 picture(QStringLiteral("open"), QSize(32, 32)).toImage());
    }

    void programIcon_data()
    {
        QTest::addColumn<bool>("lite");
        QTest::addColumn<QString>("drawing");
        QTest::newRow("full edition") << false << QStringLiteral("drovemark");
        QTest::newRow("Lite edition") << true << QStringLiteral("lite");
    }

    void programIcon()
    {
        QFETCH(bool, lite);
        QFETCH(QString, drawing);
        const QIcon icon = ::programIcon(lite);
        const QList<QSize> sizes = icon.availableSizes();
        for (const int side : {16, 32}) {
            const QSize size(side, side);
            QVERIFY(sizes.contains(size));
            QCOMPARE(icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32),
                     picture(drawing, size).toImage().convertToFormat(QImage::Format_ARGB32));
        }
    }

    void editionIconsDiffer()
    {
        const QSize size(32, 32);
        QVERIFY(::programIcon(false).pixmap(size).toImage() !=
                ::programIcon(true).pixmap(size).toImage());
    }
};

QTEST_MAIN(TestResources)
#include "tst_resources.moc"
