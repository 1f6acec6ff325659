#include "TabControl.h"

#include "Twips.h"

#include <QPainter>
#include <QPalette>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

TabControl::TabControl(QWidget* parent) : QWidget(parent), m_bar(new QTabBar(this))
{
    m_bar->setObjectName(QStringLiteral("TabStrip"));
    m_bar->setDrawBase(false);
    m_bar->setExpanding(false);
    connect(m_bar, &QTabBar::currentChanged, this, [this](int index) {
        showCurrent();
        emit currentChanged(index);
    });
}

QWidget* TabControl::addPage(const QString& caption)
{
    auto* page = new QWidget(this);
    m_pages.append(page);
    m_bar->addTab(caption);
    page->setGeometry(rect());
    m_bar->raise();
    showCurrent();
    return page;
}

QWidget* TabControl::page(int index) const
{
    return m_pages.value(index);
}
int TabControl::currentIndex() const
{
    return m_bar->currentIndex();
}
void TabControl::setCurrentIndex(int index)
{
    m_bar->setCurrentIndex(index);
}

void TabControl::setStripHeight(int twipsHeight)
{
    m_stripHeight = twipsHeight;
    resizeEvent(nullptr);
}

void TabControl::setCaptionStyle(const QFont& font, const QColor& text, const QColor& background)
{
    m_bar->setFont(font);
    QPalette colours = m_bar->palette();
    // Styles draw tab captions in either of the two text roles and the tabs in either of the two
    // background roles.
    colours.setColor(QPalette::WindowText, text);
    colours.setColor(QPalette::ButtonText, text);
    colours.setColor(QPalette::Window, background);
    colours.setColor(QPalette::Button, background);
    m_bar->setPalette(colours);
}

void TabControl::showCurrent()
{
    for (int i = 0; i < m_pages.size(); ++i) {
        m_pages[i]->setVisible(i == m_bar->currentIndex());
    }
}

void TabControl::resizeEvent(QResizeEvent*)
{
    m_bar->setGeometry(0, 0, width(), twips::toPixels(m_stripHeight));
    for (QWidget* page : m_pages) {
        page->setGeometry(rect());
    }
}

void TabControl::paintEvent(QPaintEvent*)
{
    // The frame of the page area, below the tab strip.
    QPainter painter(this);
    QStyleOptionTabWidgetFrame option;
    option.initFrom(this);
    option.rect = rect().adjusted(0, twips::toPixels(m_stripHeight) - 1, 0, 0);
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter, this);
}
