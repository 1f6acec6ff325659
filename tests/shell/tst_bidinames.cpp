// Names that hold signs changing the direction of text, as a bookmark file can bring them: the
// windows draw each name in a direction of its own, so that no such sign turns "evil" into
// "live", in the name or in the text around it, and the Connect question shows the signs.
#include "LiteWindow.h"
#include "ShellFixture.h"

#include <QAbstractItemView>
#include <QImage>
#include <QPainter>

class TestBidiNames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ShellFixture::initOnce(); }
    void init() { m_f.init(); }
    void cleanup() { m_f.cleanup(); }

    void namesAreDrawnAsTheyRead_data();
    void namesAreDrawnAsTheyRead();
    void liteCaptionIsDrawnAsItReads_data();
    void liteCaptionIsDrawnAsItReads();

private:
    ShellFixture m_f;
};

namespace {

// The pixels a line of text is drawn with, as a window draws it from the left.
QImage drawn(const QString& text)
{
    QImage image(900, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignLeft | Qt::AlignVCenter, text);
    return image;
}

// Whether text is drawn as the letters it reads with, in their order.
bool drawnAs(const QString& text, const QString& reads)
{
    return drawn(text) == drawn(reads);
}

void bidiNames()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reads"); // what the name says, left to right
    QTest::addColumn<QString>("asked"); // how the Connect question shows it
    QTest::newRow("right-to-left override before the word")
        << u"\u202Eevil"_qs << u"evil"_qs << u"\uFFFDevil"_qs;
    QTest::newRow("override in the middle, never ended")
        << u"pay\u202Eevil.example"_qs << u"payevil.example"_qs << u"pay\uFFFDevil.example"_qs;
    QTest::newRow("override ended, isolate opened")
        << u"\u202Eevil\u202C \u2067ok"_qs << u"evil ok"_qs << u"\uFFFDevil\uFFFD \uFFFDok"_qs;
    QTest::newRow("no such sign") << u"Alpha (1)"_qs << u"Alpha (1)"_qs << u"Alpha (1)"_qs;
}

} // namespace

void TestBidiNames::namesAreDrawnAsTheyRead_data()
{
    bidiNames();
}

// The list, the caption, the "No URL" message that has text after the name, and the Connect
// question, which shows the signs themselves.
void TestBidiNames::namesAreDrawnAsTheyRead()
{
    QFETCH(QString, name);
    QFETCH(QString, reads);
    QFETCH(QString, asked);
    // The self-test: drawn as it stands, the override shows other letters.
    if (name != reads) {
        QVERIFY(!drawnAs(name, reads));
    }
    QVERIFY(m_f.start(QVector<TestData::Site>{{name, QString(), QString()}}));
    const auto* list = m_f.find<QAbstractItemView>("List1");
    const QString entry = list->model()->index(0, 0).data(Qt::DisplayRole).toString();
    QVERIFY2(drawnAs(entry, reads), qPrintable(entry));
    const QString caption = m_f.main->windowTitle();
    QVERIFY2(drawnAs(caption, QStringLiteral("Tanselby Drovemark - ") + reads),
             qPrintable(caption));

    m_f.desktop->queueAnswer(platform::Answer::Yes);
    m_f.desktop->queueAnswer(platform::Answer::Ok);
    m_f.main->action("Connect")->trigger();
    QVERIFY(m_f.desktop->allAnswered());
    QCOMPARE(m_f.desktop->messages.value(0).text,
             QStringLiteral("Do you want Sitelode to connect you to: ") + asked);
    const QString noUrl = m_f.desktop->messages.value(1).text;
    QVERIFY2(drawnAs(noUrl, reads + QStringLiteral(" has no Address (URL) Specified in the "
                                                   "Database.")),
             qPrintable(noUrl));
}

void TestBidiNames::liteCaptionIsDrawnAsItReads_data()
{
    bidiNames();
}

void TestBidiNames::liteCaptionIsDrawnAsItReads()
{
    QFETCH(QString, name);
    QFETCH(QString, reads);
    m_f.data->makeSites(QStringLiteral("www.mdb"), {{name, QString(), QString()}});
    LiteWindow lite(*m_f.desktop);
    QVERIFY(lite.startUp());
    QVERIFY2(drawnAs(lite.windowTitle(), QStringLiteral("Lite - ") + reads),
             qPrintable(lite.windowTitle()));
}

QTEST_MAIN(TestBidiNames)
#include "tst_bidinames.moc"
