#include "ViewCommands.h"

#include "AboutWindow.h"
#include "Desktop.h"
#include "Geometry.h"
#include "Twips.h"

#include <QAction>
#include <QWidget>

namespace view {

namespace {

// Whole-window heights, frame, caption bar and menu bar included. Toolbar and Shrink/Max View
// reach the same view with different heights: 660 and 680 for the shrunk view without toolbar,
// 1300 and 1230 with it, 4600 and 4050 for the full view without toolbar.
constexpr int ToolbarHiddenShrunk = 660;
constexpr int ToolbarHiddenFull = 4600;
constexpr int ToolbarShownShrunk = 1300;
constexpr int ToolbarShownFull = 5280;
constexpr int ShrunkWithToolbar = 1230;
constexpr int ShrunkWithoutToolbar = 680;
constexpr int RestoredWithToolbar = 5280;
constexpr int RestoredWithoutToolbar = 4050;

// Tops of the tab control: against the window's top with the toolbar hidden, and below the
// strip once the toolbar has been shown again (30 higher than at start).
constexpr int TabsTopWithoutToolbar = 1;
constexpr int TabsTopBelowToolbar = 690;

void moveTabs(QWidget* tabs, int top)
{
    tabs->move(0, twips::toPixels(top));
}

} // namespace

void toggleToolbar(const MainView& main)
{
    const bool shown = main.mnuToolbar->isChecked();
    const bool shrunk = main.mnuShrink->isChecked();
    if (shown) {
        main.toolbar->hide();
        if (shrunk) {
            geometry::setWholeHeight(main.window, ToolbarHiddenShrunk);
        } else {
            moveTabs(main.tabs, TabsTopWithoutToolbar);
            geometry::setWholeHeight(main.window, ToolbarHiddenFull);
        }
    } else {
        main.toolbar->show();
        if (shrunk) {
            geometry::setWholeHeight(main.window, ToolbarShownShrunk);
        } else {
            moveTabs(main.tabs, TabsTopBelowToolbar);
            geometry::setWholeHeight(main.window, ToolbarShownFull);
        }
    }
    main.mnuToolbar->setChecked(!shown);
}

void shrinkMaxView(const MainView& main)
{
    const bool toolbar = main.mnuToolbar->isChecked();
    const bool shrunk = main.mnuShrink->isChecked();
    if (!shrunk) {
        geometry::setWholeHeight(main.window, toolbar ? ShrunkWithToolbar : ShrunkWithoutToolbar);
    } else if (toolbar) {
        geometry::setWholeHeight(main.window, RestoredWithToolbar);
        moveTabs(main.tabs, TabsTopBelowToolbar);
    } else {
        // The tab control stays where it was, below the band the hidden toolbar leaves.
        geometry::setWholeHeight(main.window, RestoredWithoutToolbar);
    }
    main.mnuShrink->setChecked(!shrunk);
}

void alwaysOnTop(platform::Desktop& desktop, QWidget* window, QAction* mnuTop)
{
    const bool onTop = mnuTop->isChecked();
    desktop.setTopmost(window, !onTop);
    mnuTop->setChecked(!onTop);
}

void showAbout(platform::Desktop& desktop, AboutWindow* about, bool topmost)
{
    if (topmost) {
        desktop.setTopmost(about, true);
    }
    about->exec();
}

} // namespace view
