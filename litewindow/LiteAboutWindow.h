#pragma once

#include "AboutWindow.h"

// The Lite edition's layout of the About window: the product name, a grey rule and the maker's
// lines, with no picture. It destroys itself when closed.
class LiteAboutWindow : public AboutWindow
{
    Q_OBJECT

public:
    explicit LiteAboutWindow(QWidget* parent = nullptr);
};
