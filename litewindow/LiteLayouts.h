#pragma once

#include "AddSiteDialog.h"
#include "SearchDialog.h"

// The Lite edition's layouts of the shared site dialogs: an ordinary Add Site window with a
// one-line description, and a search window with a note under its buttons.
namespace litelayout {

inline const AddSiteDialog::Layout AddBox{Edition::Lite,
                                          1155,
                                          2160,
                                          6735,
                                          2490,
                                          {120, 120, 615, 255},
                                          {960, 120, 4215, 375},
                                          {0, 840, 735, 255},
                                          {960, 720, 4215, 375},
                                          {0, 1320, 855, 375},
                                          {960, 1320, 4215, 975},
                                          {5280, 960, 1215, 495},
                                          {5280, 1800, 1215, 495},
                                          {5640, 240, 480, 480},
                                          true,
                                          true};

inline const SearchDialog::Layout SEngine{
    Edition::Lite,
    2850,
    2640,
    4875,
    1935,
    {120, 240, 615, 495},
    {780, 240, 555, 195},
    {1425, 195, 3150, 315},
    {1440, 840, 1095, 495},
    {3480, 840, 1095, 495},
    QStringLiteral("Please Note: After searching, you must click on 'Refresh' from the menu bar "
                   "to refresh the database to contain all records."),
    {0, 1440, 4815, 375}};

} // namespace litelayout
