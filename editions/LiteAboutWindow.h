#pragma once

#include <QDialog>

// The Lite edition's About window, AboutHW: the product name, the maker's lines and a rule
// between them, white and grey on black, with no picture. It has no buttons; the window
// system's close command closes it.
class LiteAboutWindow : public QDialog
{
    Q_OBJECT

public:
    explicit LiteAboutWindow(QWidget* parent = nullptr);
};
