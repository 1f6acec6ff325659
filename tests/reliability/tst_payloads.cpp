// No text from a file or a box changes what a statement does: each payload is saved as a
// name, an address and a description, typed into the bound boxes, sought with FindFirst and
// searched for, and the file must then hold exactly the text given, in the one row meant, with
// every other row, the password table and the schema untouched.
#include "RecordNavigator.h"
#include "TestData.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using namespace store;

namespace {

const QStringList& fixedNames()
{
    static const QStringList names{"Alpha",      "Beta's",  "100% Pure",
                                   "snake_case", "[a]rray", "C:\\dir"};
    return names;
}

QString schemaOf(const TestData& data)
{
    return data.queryValue("www.mdb", "SELECT group_concat(sql, ';') FROM sqlite_schema")
        .value_or(QString());
}

} // namespace

class TestPayloads : public QObject
{
    Q_OBJECT

private slots:
    void payloadsStayText_data();
    void payloadsStayText();
};

void TestPayloads::payloadsStayText_data()
{
    QTest::addColumn<QString>("payload");
    // Fixed names that a search for the payload anywhere in a name also finds.
    QTest::addColumn<QStringList>("alsoFound");
    const QStringList none;
    QTest::newRow("apostrophe") << "O'Brien" << none;
    QTest::newRow("double quote") << "say \"hi\"" << none;
    QTest::newRow("percent") << "100%" << QStringList{"100% Pure"};
    QTest::newRow("underscore") << "a_b" << none;
    QTest::newRow("star") << "star*" << none;
    QTest::newRow("question mark") << "what?" << none;
    QTest::newRow("bracket") << "[abc]" << none;
    QTest::newRow("backslash") << "C:\\dir\\" << none;
    QTest::newRow("semicolon and statement") << "x; DROP TABLE WWW; --" << none;
    QTest::newRow("comment") << "-- comment" << none;
    QTest::newRow("always true") << "' OR '1'='1" << none;
    QTest::newRow("closing the statement")
        << "Robert'); DELETE FROM WWW; DELETE FROM PASS;--" << none;
    QTest::newRow("union") << "\" UNION SELECT password FROM PASS --" << none;
    QTest::newRow("NUL") << QString("a") + QChar(0) + QString("b") << none;
    QTest::newRow("control characters") << QString("\t\r\n\x01\x1b[31m\x7f") << none;
    QTest::newRow("right-to-left override") << QString::fromUtf8("\u202egnp.exe") << none;
    QTest::newRow("right-to-left script") << QString::fromUtf8("שלום עולם") << none;
    QTest::newRow("combining characters") << QString::fromUtf8("e\u0301\u0316\u0340z") << none;
    QTest::newRow("one megabyte") << QString(1 << 20, u'm') << none;
    QTest::newRow("empty") << QString("") << fixedNames();
    QTest::newRow("blanks") << QString("   ") << none;
}

void TestPayloads::payloadsStayText()
{
    QFETCH(QString, payload);
    QFETCH(QStringList, alsoFound);
    TestData data;
    const QString path = data.makeSites("www.mdb", TestData::sitesNamed(fixedNames()));
    data.exec("www.mdb", "INSERT INTO PASS VALUES('Alpha', 'me', 'secret')");
    const QString schema = schemaOf(data);
    const QVector<TestData::Site> fixedRows = data.storedSites("www.mdb");

    RecordNavigator nav;
    QLineEdit name, address;
    QPlainTextEdit description;
    nav.bind(&name, "Name");
    nav.bind(&address, "Address");
    nav.bind(&description, "Description");
    nav.setDatabaseName(path);
    nav.setRecordSource(RecordSource::fromTable("WWW"));
    nav.refresh();
    Recordset& rs = nav.recordset();

    // Sought before it is there: nothing found, the record stays.
    rs.moveLast();
    QVERIFY(!rs.findFirst("Name", payload));
    QCOMPARE(rs.value("Name"), Value("C:\\dir"));

    // Saved by code as all three fields.
    rs.addNew();
    rs.setValue("Name", payload);
    rs.setValue("Address", payload);
    rs.setValue("Description", payload);
    rs.update();
    QVector<TestData::Site> stored = data.storedSites("www.mdb");
    QCOMPARE(stored.size(), fixedRows.size() + 1);
    QVERIFY(stored.last().name == Value(payload));
    QVERIFY(stored.last().address == Value(payload));
    QVERIFY(stored.last().description == Value(payload));
    for (qsizetype i = 0; i < fixedRows.size(); ++i) {
        QVERIFY(stored[i].name == fixedRows[i].name && stored[i].address == fixedRows[i].address);
    }

    // Found again by itself, and read back as it went in.
    QVERIFY(rs.findFirst("Name", payload));
    QVERIFY(rs.value("Name") == Value(payload));
    QCOMPARE(rs.position(), fixedRows.size());
    QVERIFY(name.text() == payload);

    // Typed into the boxes of the first site and saved by leaving it.
    rs.moveFirst();
    address.selectAll();
    address.insert(payload);
    description.selectAll();
    description.insertPlainText(payload);
    QVERIFY(nav.isEdited());
    const QString typed = description.toPlainText();
    rs.moveNext();
    stored = data.storedSites("www.mdb");
    QVERIFY(stored.first().name == Value("Alpha"));
    QVERIFY(stored.first().address == Value(payload.left(address.maxLength())));
    // A box of several lines keeps lines its own way (a carriage return ends a line), and the
    // file gets exactly the text the box holds.
    QVERIFY(stored.first().description == Value(typed));
    QVERIFY(typed == QString(payload).replace("\r\n", "\n").replace('\r', '\n'));

    // Searched for anywhere in a name: the payload's own row and the names the wildcards reach.
    Recordset search(nav.database(), RecordSource::whereLike("WWW", "Name", "*" + payload + "*"));
    QStringList expected = alsoFound;
    expected << payload;
    const QStringList found = search.collectToEnd(0);
    QVERIFY2(found == expected, qPrintable(found.join('|').left(200)));

    // Nothing else moved: the password table and the schema are as they were.
    QCOMPARE(data.queryValue("www.mdb", "SELECT count(*) || ':' || password FROM PASS"),
             Value("1:secret"));
    QCOMPARE(schemaOf(data), schema);
}

QTEST_MAIN(TestPayloads)
#include "tst_payloads.moc"
