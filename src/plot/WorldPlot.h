#pragma once

#include "platform/Canvas.h"

#include <cstdint>
#include <span>

// The world plot: maps a rectangle of world coordinates onto a rectangle of pixels of the
// current drawing surface and draws polylines from pixel to pixel with DrawLine.
//
// Calling order: SetPixelWindow, then SetWorldWindow, then any MapX, MapY, PlotMoveTo and
// PlotLineTo. The scales are fixed by SetWorldWindow; a later SetPixelWindow moves the origin
// (PixelLeft, PixelTop) but keeps the scales. Neither rectangle needs to be ordered: a PixelTop
// row below PixelBottom draws the world upside down. Nothing is clipped.

struct PixelWindowRecord {
    std::int32_t PixelLeft = 0;
    std::int32_t PixelRight = 0;
    std::int32_t PixelTop = 0;
    std::int32_t PixelBottom = 0;
};

struct WorldWindowRecord {
    double WorldLeft = 0.0;
    double WorldRight = 0.0;
    double WorldBottom = 0.0;
    double WorldTop = 0.0;
};

// Module state, all zero at program start. WorldLeft lies on PixelLeft, WorldRight on
// PixelRight, WorldTop on PixelTop and WorldBottom on PixelBottom.
extern std::int32_t PlotX; // where the next PlotLineTo starts
extern std::int32_t PlotY;
extern PixelWindowRecord PixelWindow;
extern WorldWindowRecord WorldWindow;
extern double ScaleX; // pixels per world unit, always finite
extern double ScaleY;

void SetPixelWindow(std::int32_t left, std::int32_t right, std::int32_t top, std::int32_t bottom);

// Stores the bounds (x first, then the lower and the upper y bound) and computes both scales
// from them and the pixel window in force. Raises platform::DivisionError when an axis has no
// finite scale (its two bounds are equal): the x axis is checked first, so equal x bounds
// leave both scales as they were, and equal y bounds only ScaleY. The bounds are stored in
// every case.
void SetWorldWindow(double left, double right, double bottom, double top);

// The pixel column or row of a world value, rounded half to even. A value whose pixel
// position has a magnitude of 2147483647 or more gives 2147483647, whatever its sign.
std::int32_t MapX(double x);
std::int32_t MapY(double y);
// MapY of each value, into as many rows as there are values.
void MapYEach(std::span<const std::int32_t> values, std::span<std::int32_t> rows);

void PlotMoveTo(std::int32_t x, std::int32_t y);
// A line in colour index `color` from the current position up to, but not including, (x, y),
// which becomes the current position.
void PlotLineTo(std::int32_t x, std::int32_t y, std::int32_t color);
// PlotMoveTo the first point, then PlotLineTo each of the others in turn: the same pixels, drawn
// in one go.
void PlotPolyline(std::span<const platform::Point> points, std::int32_t color);
