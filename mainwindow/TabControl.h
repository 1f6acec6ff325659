#pragma once

#include <QWidget>

class QTabBar;

// A tab control whose pages each cover the whole control, tab strip included, so that the
// controls of a page are placed within the tab control as a whole. Only the current page's
// controls are visible.
class TabControl : public QWidget
{
    Q_OBJECT

public:
    explicit TabControl(QWidget* parent = nullptr);

    // Adds a page with its caption; returns the page to place controls on.
    QWidget* addPage(const QString& caption);
    QWidget* page(int index) const;
    int currentIndex() const;
    void setCurrentIndex(int index);
    QTabBar* tabBar() const { return m_bar; }
    // Height of the tab strip, in twips.
    void setStripHeight(int twips);
    // The tab captions' font and colours.
    void setCaptionStyle(const QFont& font, const QColor& text, const QColor& background);

signals:
    void currentChanged(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showCurrent();
    int stripPixels() const;

    QTabBar* m_bar;
    QList<QWidget*> m_pages;
    int m_stripHeight = 300;
};
