#pragma once

// The pictures drawn when the program was built (by drawpictures, into PreparedPictures.cpp
// of the build folder) at the sizes and pixel ratios the windows show them: the program makes
// its images straight over these pixels instead of drawing the SVG files at every start.
namespace prepared {

struct Picture
{
    const char* name;  // as in the library: "open"
    int width, height; // in the widgets' units
    int ratio;         // screen pixels to each unit
    // Premultiplied ARGB32 in the byte order of the machine that drew them, width * ratio
    // pixels a line, height * ratio lines.
    const unsigned char* pixels;
};

extern const Picture Pictures[];
extern const int PictureCount;
// Whether they were drawn on a little-endian machine: the pixels are 32-bit words.
extern const bool LittleEndian;

} // namespace prepared
