// Names, addresses and paths that read as markup are shown as the text they are, wherever the
// program shows them: as a name is typed into a file by another tool, nothing in it may change
// what the user sees, nor make the program load what it names.
#include "MasterPasswordDialog.h"
#include "QtDesktop.h"
#include "ShellFixture.h"
#include "SiteList.h"
#include "StatusLine.h"

#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>

class TestMarkupNames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ShellFixture::initOnce(); }
    void init() { m_f.init(); }
    void cleanup() { m_f.cleanup(); }

    void mainWindowShowsNamesAsText_data();
    void mainWindowShowsNamesAsText();
    void messageBoxShowsNamesAsText_data();
    void messageBoxShowsNamesAsText();
    void toolTipShowsPathAsText_data();
    void toolTipShowsPathAsText();

private:
    ShellFixture m_f;
};

namespace {

void markupNames()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("font and bold") << "<font color=red><b>PAY HERE</b></font>";
    // Drawn as rich text, the picture would be read from a file that never ends.
    QTest::newRow("picture of /dev/zero") << "<img src=\"file:///dev/zero\">";
    QTest::newRow("link") << "<a href=\"https://bank.example/\">Your bank</a>";
    QTest::newRow("table") << "<table><tr><td>a</td><td>b</td></tr></table>";
    QTest::newRow("entities") << "&lt;b&gt; &amp; &nbsp;";
    QTest::newRow("qt tag") << "<qt>plain?</qt>";
}

// What a label shows: its text as it stands, unless it draws its text as markup.
bool showsAsText(const QLabel* label)
{
    return label->textFormat() == Qt::PlainText ||
           (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text()));
}

// What a tool tip shows: the tip system draws text that looks like markup as markup.
QString shownToolTip(const QString& tip)
{
    QTextDocument document;
    if (Qt::mightBeRichText(tip)) {
        document.setHtml(tip);
    } else {
        document.setPlainText(tip);
    }
    return document.toPlainText();
}

} // namespace

void TestMarkupNames::mainWindowShowsNamesAsText_data()
{
    markupNames();
}

// The name in every field, the list, the caption and the status-line hints that name it.
void TestMarkupNames::mainWindowShowsNamesAsText()
{
    QFETCH(QString, name);
    QVERIFY(m_f.start(QVector<TestData::Site>{{name, name, name}}));
    m_f.main->showTab(Tab::Sites);
    QCOMPARE(m_f.find<QLineEdit>("Text1")->text(), name);
    QCOMPARE(m_f.find<QLineEdit>("Text2")->text(), name);
    QCOMPARE(m_f.find<QPlainTextEdit>("Text3")->toPlainText(), name);
    QCOMPARE(m_f.find<SiteList>("List1")->items(), QStringList{name});
    QCOMPARE(m_f.main->windowTitle(), QString("Tanselby Drovemark - ") + name);

    auto* status = m_f.find<StatusLine>("Label5");
    m_f.moveTo(m_f.main->button(MainWindow::ConnectButton));
    QCOMPARE(status->text(), QString("Connect to: ") + name);
    QVERIFY(showsAsText(status));
    // Drawn as the window system would draw it.
    QVERIFY(!status->grab().isNull());
    m_f.moveTo(m_f.main->button(MainWindow::DeleteButton));
    QCOMPARE(status->text(), QString("Delete Internet Site: ") + name);
    QVERIFY(showsAsText(status));

    m_f.main->showTab(Tab::Passwords);
    m_f.pane->text5->setText(name);
    m_f.moveTo(m_f.main->button(MainWindow::OpenButton));
    m_f.moveTo(m_f.main->button(MainWindow::DeleteButton));
    QCOMPARE(status->text(), QString("Delete Password Entry: ") + name);
    QVERIFY(showsAsText(status));
    QVERIFY(!status->grab().isNull());
}

void TestMarkupNames::messageBoxShowsNamesAsText_data()
{
    markupNames();
}

// Every message that names a site goes through the desktop's message box.
void TestMarkupNames::messageBoxShowsNamesAsText()
{
    QFETCH(QString, name);
    const QString text = QString("Do you want Sitelode to connect you to: ") + name;
    platform::QtDesktop real(QStringLiteral("Drovemark"));
    platform::Desktop& desktop = real;
    bool checked = false;
    whenModalShows([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label);
        QCOMPARE(label->text(), text);
        QVERIFY(showsAsText(label));
        QVERIFY(!box->grab().isNull());
        checked = true;
    });
    desktop.messageBox(nullptr, text, platform::Style::YesNo | platform::Style::Information,
                       QStringLiteral("Connect"));
    QVERIFY(checked);
}

void TestMarkupNames::toolTipShowsPathAsText_data()
{
    markupNames();
}

// The master password window names its file in full in a tool tip.
void TestMarkupNames::toolTipShowsPathAsText()
{
    QFETCH(QString, name);
    // A name of a folder may hold anything but the separator.
    const QString folder = QString(name).replace(u'/', u'|');
    const QString file = m_f.data->dir() + u'/' + folder + QStringLiteral("/pass.mdb");
    passwords::MasterPasswordDialog dialog(passwords::MasterPasswordDialog::Mode::Unlock, file);
    auto* intro = dialog.findChild<QLabel*>(QStringLiteral("Intro"));
    QVERIFY(intro);
    QVERIFY(showsAsText(intro));
    QCOMPARE(shownToolTip(intro->toolTip()), file);
}

QTEST_MAIN(TestMarkupNames)
#include "tst_markupnames.moc"
