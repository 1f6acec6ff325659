#include "TabControl.h"

#include "Twips.h"

#include <QPainter>
#include <QPalette>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

namespace {

// Tabs as high as their captions' lines and a margin, rather than the style's roomier tabs: the
// strip sits in the band above the first controls of the pages.
class TabStrip : public QTabBar
{
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int index) const override
    {
        QSize size = QTabBar::tabSizeHint(index);
        size.setHeight(std::min(size.height(), fontMetrics().height() + 8));
        return size;
    }

    // The style marks the focused tab with a tint of the highlight that barely shows on the grey
    // face, so a dotted outline in the caption's colour goes around the tint. It is drawn when
    // the style draws its own: once the keyboard has moved the focus in the window.
    void paintEvent(QPaintEvent* event) override
    {
        QTabBar::paintEvent(event);
        if (!hasFocus() || !window()->testAttribute(Qt::WA_KeyboardFocusChange) ||
            currentIndex() < 0) {
            return;
        }
        // Where the style tints the focused tab: inside its frame.
        const QRect tab = tabRect(currentIndex());
        const int inset = 1 + style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
        const QRect mark(tab.left() + 1 + inset, tab.top() + inset, tab.width() - 1 - 2 * inset,
                         tab.height() - 2 * inset);
        QPainter painter(this);
        QPen pen(palette().color(QPalette::WindowText));
        pen.setStyle(Qt::DotLine);
        painter.setPen(pen);
        painter.drawRect(mark.adjusted(0, 0, -1, -1));
    }
};

} // namespace

TabControl::TabControl(QWidget* parent) : QWidget(parent), m_bar(new TabStrip(this))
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
    resizeEvent(nullptr);
}

void TabControl::showCurrent()
{
    for (int i = 0; i < m_pages.size(); ++i) {
        m_pages[i]->setVisible(i == m_bar->currentIndex());
    }
}

int TabControl::stripPixels() const
{
    // The strip is never lower than the style draws its tabs, or the captions of the tabs
    // that stand lower than the current one are cut off at the bottom.
    return std::max(twips::toPixels(m_stripHeight), m_bar->sizeHint().height());
}

void TabControl::resizeEvent(QResizeEvent*)
{
    m_bar->setGeometry(0, 0, width(), stripPixels());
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
    option.rect = rect().adjusted(0, stripPixels() - 1, 0, 0);
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter, this);
}
