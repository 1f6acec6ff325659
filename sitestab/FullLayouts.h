#pragma once

#include "AddSiteDialog.h"
#include "SearchDialog.h"

// The full edition's layouts of the shared site dialogs. Each window is a fixed tool window
// whose size is given as the window's outer size there; the frame here is the window
// manager's, so it is taken as the client area, which then holds every control with room to
// spare.
namespace fulllayout {

inline const AddSiteDialog::Layout AddBox{Edition::Full,
                                          1155,
                                          2160,
                                          6750,
                                          2655,
                                          {240, 240, 615, 255},
                                          {960, 240, 4215, 375},
                                          {120, 960, 735, 255},
                                          {960, 840, 4215, 375},
                                          {0, 1440, 855, 375},
                                          {960, 1440, 4215, 975},
                                          {5400, 1080, 1215, 495},
                                          {5400, 1920, 1215, 495},
                                          {5760, 360, 480, 480},
                                          false,
                                          false};

inline const SearchDialog::Layout SEngine{Edition::Full,
                                          2220,
                                          1290,
                                          5100,
                                          2085,
                                          {120, 240, 615, 495},
                                          {780, 600, 555, 195},
                                          {1425, 555, 3150, 315},
                                          {1440, 1200, 1095, 495},
                                          {3480, 1200, 1095, 495},
                                          QString(),
                                          {}};

} // namespace fulllayout
