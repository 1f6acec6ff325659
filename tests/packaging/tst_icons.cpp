// The PNG icons as installed into the hicolor theme: each one of its folder's size, drawn, and
// drawn from its own edition's picture (the two editions' icons are easily swapped in the
// install rules, and a launcher would show the wrong one without any error).
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtTest>

class TestIcons : public QObject
{
    Q_OBJECT

private slots:
    void installedPng_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("svg");
        QTest::addColumn<int>("size");
        const QString resources = QStringLiteral(SOURCE_DIR "/resources/");
        for (int size : {16, 32, 48, 64, 128, 256}) {
            QTest::addRow("Drovemark %d", size)
                << QStringLiteral("org.drovemark.Drovemark") << resources + "drovemark.svg" << size;
            QTest::addRow("Lite %d", size)
                << QStringLiteral("org.drovemark.Lite") << resources + "lite.svg" << size;
        }
    }

    void installedPng()
    {
        QFETCH(QString, id);
        QFETCH(QString, svg);
        QFETCH(int, size);
        const QString path = QStringLiteral(STAGE_DIR "/usr/share/icons/hicolor/%1x%1/apps/%2.png")
                                 .arg(size)
                                 .arg(id);
        QImage png(path);
        QVERIFY2(!png.isNull(), qPrintable(path + " is missing or no PNG"));
        QCOMPARE(png.size(), QSize(size, size));
        QVERIFY2(png.hasAlphaChannel(), "an icon without transparency shows as a square");
        png = png.convertToFormat(QImage::Format_ARGB32);

        QImage expected(size, size, QImage::Format_ARGB32);
        expected.fill(Qt::transparent);
        QSvgRenderer renderer(svg);
        QVERIFY(renderer.isValid());
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, size, size));
        painter.end();

        // Close to the picture, not equal: how the edges are smoothed is the renderer's business.
        int opaque = 0;
        qint64 difference = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const QRgb a = png.pixel(x, y);
                const QRgb b = expected.pixel(x, y);
                opaque += qAlpha(a) == 255 ? 1 : 0;
                difference += qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) +
                              qAbs(qBlue(a) - qBlue(b)) + qAbs(qAlpha(a) - qAlpha(b));
            }
        }
        QVERIFY2(opaque > size * size / 4, "the icon is blank or nearly so");
        const double perPixel = static_cast<double>(difference) / (size * size * 4);
        QVERIFY2(
            perPixel < 8,
            qPrintable(QStringLiteral("differs from %1 by %2 a channel").arg(svg).arg(perPixel)));
    }
};

QTEST_MAIN(TestIcons)
#include "tst_icons.moc"
