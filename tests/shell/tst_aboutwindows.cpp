#include "AboutWindow.h"
#include "Fonts.h"
#include "LiteAboutWindow.h"
#include "Resources.h"
#include "Twips.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QTest>

// The About windows of both editions: every text shows whole, none over another, at the sizes
// of text a desktop may give.
class TestAboutWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void textsStandApartAndWhole_data();
    void textsStandApartAndWhole();
    void versionHasALineOfItsOwn_data();
    void versionHasALineOfItsOwn();
};

namespace {

AboutWindow* makeAbout(const QString& edition)
{
    return edition == QStringLiteral("lite") ? new LiteAboutWindow
                                             : AboutWindow::createFull(nullptr);
}

// Every label's text at `scale` times its own size, as a larger desktop font would give it.
void scaleTexts(QWidget* window, qreal scale)
{
    for (QLabel* label : window->findChildren<QLabel*>()) {
        QFont font = label->font();
        font.setPointSizeF(font.pointSizeF() * scale);
        label->setFont(font);
    }
    // The window takes its new size as its layout is next run.
    QCoreApplication::sendPostedEvents();
}

QString describe(const QWidget* w)
{
    const QRect r = w->geometry();
    return QStringLiteral("%1 (%2, %3, %4 x %5)")
        .arg(w->objectName())
        .arg(r.left())
        .arg(r.top())
        .arg(r.width())
        .arg(r.height());
}

} // namespace

void TestAboutWindows::initTestCase()
{
    initResources();
    registerFontSubstitutions();
}

void TestAboutWindows::textsStandApartAndWhole_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<qreal>("scale");
    for (const char* edition : {"full", "lite"}) {
        for (const qreal scale : {1.0, 1.25, 1.5, 2.0}) {
            QTest::addRow("%s, text %g times as large", edition, scale)
                << QString::fromLatin1(edition) << scale;
        }
    }
}

void TestAboutWindows::textsStandApartAndWhole()
{
    QFETCH(QString, edition);
    QFETCH(qreal, scale);
    QPointer<AboutWindow> about = makeAbout(edition);
    const auto close = qScopeGuard([&about] { delete about; });
    about->show();
    QVERIFY(QTest::qWaitForWindowExposed(about));
    scaleTexts(about, scale);

    QList<QWidget*> parts;
    for (QWidget* part : about->findChildren<QWidget*>()) {
        if (part->isVisible()) {
            parts << part;
        }
    }
    QVERIFY(parts.size() >= 4);
    for (int i = 0; i < parts.size(); ++i) {
        const QWidget* part = parts[i];
        QVERIFY2(about->rect().contains(part->geometry()),
                 qPrintable(describe(part) + QStringLiteral(" runs out of the window")));
        // The picture is drawn as the window was; only texts are measured.
        if (auto* label = qobject_cast<const QLabel*>(part); label && !label->text().isEmpty()) {
            const QSize needed = label->sizeHint();
            QVERIFY2(label->width() >= needed.width() && label->height() >= needed.height(),
                     qPrintable(QStringLiteral("%1 cuts its text \"%2\", which needs %3 x %4")
                                    .arg(describe(label), label->text())
                                    .arg(needed.width())
                                    .arg(needed.height())));
        }
        for (int j = i + 1; j < parts.size(); ++j) {
            QVERIFY2(
                !part->geometry().intersects(parts[j]->geometry()),
                qPrintable(describe(part) + QStringLiteral(" lies over ") + describe(parts[j])));
        }
    }
}

void TestAboutWindows::versionHasALineOfItsOwn_data()
{
    QTest::addColumn<QString>("edition");
    QTest::newRow("full") << "full";
    QTest::newRow("lite") << "lite";
}

void TestAboutWindows::versionHasALineOfItsOwn()
{
    QFETCH(QString, edition);
    QPointer<AboutWindow> about = makeAbout(edition);
    const auto close = qScopeGuard([&about] { delete about; });
    about->show();
    QVERIFY(QTest::qWaitForWindowExposed(about));
    auto* version = about->findChild<QLabel*>(QStringLiteral("Version"));
    QVERIFY(version);
    QCOMPARE(version->text(), QStringLiteral("Version 1.0.0"));
    QVERIFY(version->isVisible());
    // Nothing else stands beside it: no other text shares a pixel row with it.
    for (QLabel* other : about->findChildren<QLabel*>()) {
        if (other != version && other->isVisible()) {
            const bool sharesRows = other->geometry().top() <= version->geometry().bottom() &&
                                    version->geometry().top() <= other->geometry().bottom();
            QVERIFY2(!sharesRows, qPrintable(describe(other)));
        }
    }
}

QTEST_MAIN(TestAboutWindows)
#include "tst_aboutwindows.moc"
