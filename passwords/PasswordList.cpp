#include "PasswordList.h"

#include "Desktop.h"
#include "RecordNavigator.h"
#include "Twips.h"

#include <QLabel>
#include <QLineEdit>

PasswordList::PasswordList(platform::Desktop& desktop, QObject* parent)
    : QObject(parent), m_desktop(desktop)
{
}

void PasswordList::build(QWidget* page)
{
    m_page = page;
    auto label = [page](const char* name, const QString& text, int l, int t, int w, int h) {
        auto* l1 = new QLabel(text, page);
        l1->setObjectName(QString::fromLatin1(name));
        l1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        twips::place(l1, l, t, w, h);
        return l1;
    };
    auto box = [page](const char* name, const QString& accessible, int l, int t, int w, int h) {
        auto* b = new QLineEdit(page);
        b->setObjectName(QString::fromLatin1(name));
        b->setAccessibleName(accessible);
        twips::place(b, l, t, w, h);
        return b;
    };
    label("Label1", QStringLiteral("Site"), 1320, 840, 615, 255);
    m_text5 = box("Text5", tr("Log-in site"), 2040, 720, 3495, 375);
    label("Label2", QStringLiteral("User Name"), 840, 1440, 1095, 255);
    m_text6 = box("Text6", tr("User name"), 2040, 1320, 3495, 375);
    label("Label3", QStringLiteral("Password"), 840, 2040, 1095, 255);
    m_text7 = box("Text7", tr("Password"), 2040, 1920, 3495, 375);
    m_data2 = new store::RecordNavigator(page);
    m_data2->setObjectName(QStringLiteral("Data2"));
    twips::place(m_data2, 2040, 2520, 3495, 300);
    m_data2->bind(m_text5, QStringLiteral("site"));
    m_data2->bind(m_text6, QStringLiteral("user"));
    m_data2->bind(m_text7, QStringLiteral("password"));
}

void PasswordList::open(const QString& path)
{
    m_data2->setDatabaseName(path);
    m_data2->setRecordSource(store::RecordSource::fromTable(QStringLiteral("PASS")));
    m_data2->refresh();
}

void PasswordList::add() {}
void PasswordList::deleteCurrent() {}

void PasswordList::refresh()
{
    m_data2->setRecordSource(store::RecordSource::fromTable(QStringLiteral("PASS")));
    try {
        m_data2->refresh();
    } catch (const store::StoreError& e) {
        m_desktop.messageBox(m_page, e.text(), platform::Style::Exclamation);
    }
}

QString PasswordList::siteText() const { return m_text5->text(); }
