#pragma once

#include "FakeDesktop.h"
#include "RecordNavigator.h"
#include "SiteDirectory.h"
#include "SiteHost.h"
#include "SiteList.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>
#include <memory>

// The site table as the main window holds it, without the main window: Data1 with its three
// bound boxes, List1 and the site directory that keeps them in step, over a scripted desktop.
class SiteFixture : public SiteHost
{
public:
    SiteFixture()
    {
        data1 = new store::RecordNavigator(&m_window);
        text1 = new QLineEdit(&m_window);
        text2 = new QLineEdit(&m_window);
        text3 = new QPlainTextEdit(&m_window);
        list1 = new SiteList(&m_window);
        data1->setObjectName(QStringLiteral("Data1"));
        text1->setObjectName(QStringLiteral("Text1"));
        text2->setObjectName(QStringLiteral("Text2"));
        text3->setObjectName(QStringLiteral("Text3"));
        list1->setObjectName(QStringLiteral("List1"));
        directory = std::make_unique<SiteDirectory>(
            *this, SiteDirectory::Controls{data1, text1, text2, text3, list1});
    }

    // Opens a site file as start-up does: the first refresh, the list filled, the second
    // refresh and the first entry selected.
    void start(const QString& path);
    // Open Database on a site file: the result set and the database closed (what was typed is
    // saved), the list cleared, then opened as at start-up.
    void reopen(const QString& path);

    platform::Desktop& desktop() override { return fake; }
    QWidget* window() override { return &m_window; }
    void setSiteCaption(const QString& name) override { caption = name; }
    int currentTab() const override { return 0; }
    void showTab(int) override {}
    bool alwaysOnTop() const override { return false; }

    FakeDesktop fake;
    QWidget m_window;
    store::RecordNavigator* data1;
    QLineEdit* text1;
    QLineEdit* text2;
    QPlainTextEdit* text3;
    SiteList* list1;
    std::unique_ptr<SiteDirectory> directory;
    QString caption;
};
