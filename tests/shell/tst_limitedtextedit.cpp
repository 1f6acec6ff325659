#include "LimitedTextEdit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

// The description box: at most 400 characters typed, pasted or dropped, while a longer text
// set from code is kept whole.
class TestLimitedTextEdit : public QObject
{
    Q_OBJECT

private slots:
    void limit_data();
    void limit();
};

void TestLimitedTextEdit::limit_data()
{
    QTest::addColumn<QString>("shown");  // set from code, as the navigator does
    QTest::addColumn<int>("selectFrom"); // selection start; -1: the cursor at the end
    QTest::addColumn<int>("selectLength");
    QTest::addColumn<QString>("typed"); // typed key by key
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("result");
    const QString a398(398, 'a');
    const QString a400(400, 'a');
    const QString d450(450, 'd');
    QTest::newRow("typing stops at the limit")
        << "" << -1 << 0 << QString(405, 'x') << "" << QString(400, 'x');
    QTest::newRow("paste is cut to the room left") << a398 << -1 << 0 << ""
                                                   << "bcdef" << a398 + "bc";
    QTest::newRow("paste into a full box") << a400 << -1 << 0 << ""
                                           << "b" << a400;
    QTest::newRow("paste over a selection")
        << a400 << 10 << 3 << ""
        << "bcdef" << QString(10, 'a') + "bcd" + QString(387, 'a');
    QTest::newRow("typing over a selection in a full box") << a400 << 0 << 1 << "b"
                                                           << ""
                                                           << "b" + QString(399, 'a');
    QTest::newRow("Enter is one character") << QString(399, 'a') << -1 << 0 << "\r\r"
                                            << "" << QString(399, 'a') + "\n";
    QTest::newRow("pasted CR LF is one character") << a398 << -1 << 0 << ""
                                                   << "b\r\nc" << a398 + "b\n";
    QTest::newRow("longer text from code is kept") << d450 << -1 << 0 << "x"
                                                   << "y" << d450;
    QTest::newRow("longer text still takes deleting") << d450 << -1 << 0 << "\b\b"
                                                      << "" << QString(448, 'd');
    QTest::newRow("longer text refuses an overwrite that stays too long") << d450 << 0 << 5 << "x"
                                                                          << "" << d450;
    QTest::newRow("longer text takes an overwrite that fits") << d450 << 0 << 60 << "x"
                                                              << ""
                                                              << "x" + QString(390, 'd');
}

void TestLimitedTextEdit::limit()
{
    QFETCH(QString, shown);
    QFETCH(int, selectFrom);
    QFETCH(int, selectLength);
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, result);
    LimitedTextEdit box;
    box.setMaxLength(400);
    box.setPlainText(shown);
    QCOMPARE(box.toPlainText(), shown);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QTextCursor cursor = box.textCursor();
    if (selectFrom < 0) {
        cursor.movePosition(QTextCursor::End);
    } else {
        cursor.setPosition(selectFrom);
        cursor.setPosition(selectFrom + selectLength, QTextCursor::KeepAnchor);
    }
    box.setTextCursor(cursor);
    for (QChar c : typed) {
        if (c == '\r') {
            QTest::keyClick(&box, Qt::Key_Return);
        } else if (c == '\b') {
            QTest::keyClick(&box, Qt::Key_Backspace);
        } else {
            QTest::keyClicks(&box, QString(c));
        }
    }
    if (!pasted.isEmpty()) {
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    }
    QCOMPARE(box.toPlainText(), result);
}

QTEST_MAIN(TestLimitedTextEdit)
#include "tst_limitedtextedit.moc"
