// The graphics library the game draws with: a 16-colour screen and the drawing state of the old
// PC graphics interface, with the names and meanings the game relies on.
//
// Coordinates: x grows to the right from 0 to 639, y grows downwards from 0 to getmaxy(). Every
// operation clips at the screen's edges. Colours are palette indices 0..15; index i shows colour
// register kPaletteRegister[i], whose components setrgbpalette() changes at once on all that is
// already drawn. Texts are code page 850, ending with a zero byte.
//
// The drawing state (colour, fill, line style, text style, justification) persists from call to
// call until it is changed; initgraph() resets it to colour 15, solid fill 15, thin solid lines,
// font 0 size 1, left/top justification.
//
// Every drawing costs machine time (a fixed time per pixel touched), so drawings are seen to take
// as long as they did on the game's first machine. None of these calls ever moves or draws the
// mouse pointer: the pointer is painted over the screen by the machine, never into it.
#pragma once

#include <cstdint>

// Drivers, modes and the result of initgraph()/graphresult().
inline constexpr int DETECT = 0;
inline constexpr int VGA = 9;
inline constexpr int VGAMED = 1;  // 640 x 350
inline constexpr int VGAHI = 2;   // 640 x 480
inline constexpr int grOk = 0;
inline constexpr int grNotDetected = -2;

// Fonts, directions, justification.
inline constexpr int DEFAULT_FONT = 0;     // 8 x 8 bitmap font; size n scales each dot to n x n
inline constexpr int SANS_SERIF_FONT = 3;  // stroked sans-serif font
inline constexpr int HORIZ_DIR = 0;
inline constexpr int LEFT_TEXT = 0;
inline constexpr int CENTER_TEXT = 1;
inline constexpr int RIGHT_TEXT = 2;
inline constexpr int BOTTOM_TEXT = 0;
inline constexpr int TOP_TEXT = 2;

// Fill, lines, images.
inline constexpr int EMPTY_FILL = 0;
inline constexpr int SOLID_FILL = 1;
inline constexpr int SOLID_LINE = 0;
inline constexpr int NORM_WIDTH = 1;
inline constexpr int THICK_WIDTH = 3;
inline constexpr int COPY_PUT = 0;

// The colour register that each palette index shows (the 16-colour mode's default mapping).
inline constexpr std::uint8_t kPaletteRegister[16] = {0,  1,  2,  3,  4,  5,  20, 7,
                                                      56, 57, 58, 59, 60, 61, 62, 63};

// Start-up and mode changes. Registration of the built-in driver and font always succeeds
// (result >= 0). initgraph() opens the screen in *mode (VGAHI or VGAMED) and loads the mode's
// standard palette into the colour registers; when no screen can be had it sets *driver to a
// negative number (grNotDetected). closegraph() goes back to the text screen.
int registerbgidriver(void (*driver)());
int registerbgifont(void (*font)());
void EGAVGA_driver();   // the built-in driver, to hand to registerbgidriver
void sansserif_font();  // the built-in stroked font, to hand to registerbgifont
void initgraph(int* driver, int* mode, const char* path);
void closegraph();
int graphresult();
int getmaxx();
int getmaxy();

// Drawing state.
void setcolor(int color);
int getcolor();
void setfillstyle(int pattern, int color);
void setlinestyle(int style, unsigned pattern, int thickness);
void settextstyle(int font, int direction, int size);
void settextjustify(int horiz, int vert);

// Drawing. Corners are inclusive. bar() fills (fill colour) without an outline; rectangle() and
// line() use the current colour and thickness (3: the line is widened by one pixel on each side,
// across its direction).
void putpixel(int x, int y, int color);
unsigned getpixel(int x, int y);
void line(int x1, int y1, int x2, int y2);
void rectangle(int left, int top, int right, int bottom);
void bar(int left, int top, int right, int bottom);

// Ellipses: angles in degrees, counter-clockwise from 3 o'clock, of the ellipse's own parameter:
// the arc from a to b runs through (x + xradius cos t, y - yradius sin t) for t from a to b, so a
// sector's share of the ellipse is its share of 360 degrees.
// ellipse() draws an arc in the current colour; fillellipse() fills in the fill colour and
// outlines in the current colour; sector() fills the pie slice and outlines it (arc and the two
// radii) in the current colour.
void ellipse(int x, int y, int stangle, int endangle, int xradius, int yradius);
void fillellipse(int x, int y, int xradius, int yradius);
void sector(int x, int y, int stangle, int endangle, int xradius, int yradius);

// Polygons: numpoints (x, y) pairs. drawpoly() joins them in order with lines; fillpoly() fills
// the polygon (closing it) in the fill colour and outlines it in the current colour.
void drawpoly(int numpoints, const int* polypoints);
void fillpoly(int numpoints, const int* polypoints);

// Text in the current style, placed by the current justification: horizontally the left edge,
// centre or right edge of the text at x; vertically its bottom (the base line of the stroked
// font, the bottom row of the 8 x 8 cell), centre or top (the top of the capitals, the top row
// of the cell) at y.
void outtextxy(int x, int y, const char* text);
int textwidth(const char* text);
int textheight(const char* text);

// Images: imagesize() gives the bytes that getimage() writes for the rectangle; putimage() with
// COPY_PUT puts back exactly what was taken, its top-left corner at (left, top).
unsigned imagesize(int left, int top, int right, int bottom);
void getimage(int left, int top, int right, int bottom, void* bitmap);
void putimage(int left, int top, const void* bitmap, int op);

// Colour register `color` (0..63) gets the 6-bit components; seen at once.
void setrgbpalette(int color, int red, int green, int blue);
