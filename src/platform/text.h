// Text on the canvas: the proportional fonts of the text renderer and the
// 8 x 16 character cells of the text console, plus the number pictures and the
// text-field rule the line input uses.
#pragma once

#include <string>
#include <string_view>

#include "platform/canvas.h"
#include "platform/fonts.h"

namespace lumiroka {

constexpr int kTextRows = 30;
constexpr int kTextColumns = 80;

// Draws `text` (UTF-8) with its top-left corner at (x, y): only the set pixels
// of each glyph, in `colour`; after each glyph x advances by its width plus
// `spacing`. Returns the x after the last glyph.
int drawText(Canvas& canvas, int y, int x, int colour, FontId font, int spacing, std::string_view text);

// The width drawText would advance over `text`.
int textWidth(FontId font, int spacing, std::string_view text);

// The text cells: a cursor on an 80 x 30 grid; each character replaces its
// whole cell (foreground pixels and index 0 elsewhere).
class TextConsole {
public:
    explicit TextConsole(Canvas& canvas) : canvas_(canvas) {}

    void home() { row_ = 1; column_ = 1; }
    // Moves the cursor; values outside the grid are brought to its edge.
    void locate(int row, int column);
    int row() const { return row_; }
    int column() const { return column_; }

    // Writes the characters of `text` from the cursor on, wrapping after
    // column 80; with `newline` the cursor then goes to column 1 of the next
    // row. Going below row 30 scrolls the screen up by one text row.
    void print(std::string_view text, bool newline);
    // One character code at the cursor, advancing as print does.
    void putCode(DisplayCode code);
    void newline();
    // Moves the cursor one cell back (to column 80 of the row above from
    // column 1) and blanks that cell.
    void eraseBack();
    // Inverts the cell under the cursor (the line input's cursor mark).
    void invertCursorCell();

private:
    void drawCell(int row, int column, DisplayCode code);
    void advance();

    Canvas& canvas_;
    int row_ = 1;
    int column_ = 1;
};

// `number` formatted by a picture of "#" digit positions with at most one
// ".", followed by literal characters copied unchanged ("###.#", "#.#k",
// "###°"). Rounded to the decimals the picture has (halves away from zero),
// right-aligned, a minus sign taking one position. A number that needs more
// positions, and infinities and NaN, come out in full behind "%".
std::string formatUsing(std::string_view picture, double number);

// The number at the start of `line`: leading blanks skipped, optional sign,
// digits, optional point and digits, optional exponent "E" or "D" with sign
// and digits; text after it is ignored; 0 when the line does not begin with a
// number. Magnitudes beyond single precision are held at its largest finite
// value.
float parseNumber(std::string_view line);

// The text field of a typed line: leading blanks and tabs skipped; a field
// that starts with a double quote runs to the next double quote (or the end);
// otherwise to the first comma or the end, trailing blanks included.
std::string parseTextField(std::string_view line);

}  // namespace lumiroka
