#include "Colours.h"

#include <QPalette>
#include <QWidget>

namespace colours {

QPalette face()
{
    QPalette palette;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool enabled = group != QPalette::Disabled;
        const QColor text = enabled ? Black : Grey;
        palette.setColor(group, QPalette::Window, LightGrey);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Base, enabled ? White : LightGrey);
        palette.setColor(group, QPalette::AlternateBase, QColor(240, 240, 240));
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::PlaceholderText, Grey);
        palette.setColor(group, QPalette::Button, LightGrey);
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::BrightText, White);
        palette.setColor(group, QPalette::Light, White);
        palette.setColor(group, QPalette::Midlight, QColor(223, 223, 223));
        palette.setColor(group, QPalette::Mid, QColor(160, 160, 160));
        palette.setColor(group, QPalette::Dark, Grey);
        palette.setColor(group, QPalette::Shadow, Black);
        palette.setColor(group, QPalette::Highlight, enabled ? Navy : Grey);
        palette.setColor(group, QPalette::HighlightedText, White);
        palette.setColor(group, QPalette::Link, QColor(0, 0, 192));
        palette.setColor(group, QPalette::LinkVisited, QColor(96, 0, 128));
        palette.setColor(group, QPalette::ToolTipBase, QColor(255, 255, 225));
        palette.setColor(group, QPalette::ToolTipText, Black);
    }
    return palette;
}

void useFace(QWidget* window)
{
    window->setPalette(face());
}

} // namespace colours
