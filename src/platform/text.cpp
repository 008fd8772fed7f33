/*
 * Decodes UTF-8 text one display code at a time and writes the glyphs' pixels straight into canvas
 * rows, then marks the canvas changed. The proportional text carries its own x and clips at the
 * screen edges. The console instead keeps a cursor that stays on the grid, so its cell drawing
 * needs no clipping; a printed character is drawn first and then moves the cursor, which may
 * scroll the canvas. The number and field functions at the end work on strings alone and keep no
 * state.
 */
#include "platform/text.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/cp437.h"

namespace lumiroka {

int drawText(Canvas& canvas, int y, int x, int colour, FontId font, int spacing, std::string_view text) {
    const auto index = static_cast<std::uint8_t>(colour & 15);
    std::size_t pos = 0;
    bool drew = false;
    while (pos < text.size()) {
        const Glyph& g = fontGlyph(font, nextDisplayCode(text, pos));
        // A glyph wholly off the screen is skipped but still advances x, so text that starts left
        // of the screen comes into view at the right place. If no glyph passes this test, the
        // canvas is not marked changed.
        if (x < kScreenWidth && x + g.width > 0 && y < kScreenHeight && y + g.height > 0) {
            for (int r = 0; r < g.height; ++r) {
                const int py = y + r;
                std::uint32_t bits = g.rows[r];
                if (bits == 0 || py < 0 || py >= kScreenHeight) continue;
                std::uint8_t* const row = canvas.writeRow(py);
                // Only the set pixels, lowest bit first.
                do {
                    // Bit 0 is the glyph's leftmost pixel: bits 0110 set x + 1, then x + 2. The
                    // console's cell shapes run the other way, with bit 7 leftmost.
                    const int px = x + std::countr_zero(bits);
                    if (px >= 0 && px < kScreenWidth) row[px] = index;
                    bits &= bits - 1;
                } while (bits != 0);
            }
            drew = true;
        }
        x += g.width + spacing;
        // Far to the right nothing more can show; stop before x overflows.
        if (x > 4 * kScreenWidth) break;
    }
    if (drew) canvas.markChanged();
    return x;
}

// The spacing after the last glyph is counted too, as in drawText. There is no early stop here, so
// for text running far off to the right this can exceed the advance drawText returns.
int textWidth(FontId font, int spacing, std::string_view text) {
    int w = 0;
    std::size_t pos = 0;
    while (pos < text.size()) w += fontGlyph(font, nextDisplayCode(text, pos)).width + spacing;
    return w;
}

void TextConsole::locate(int row, int column) {
    row_ = std::clamp(row, 1, kTextRows);
    column_ = std::clamp(column, 1, kTextColumns);
}

// Row and column must lie on the grid, since the pixels are written unclipped. Cell (2, 3) starts
// at x 16, y 16.
void TextConsole::drawCell(int row, int column, DisplayCode code) {
    const auto& shape = cellGlyph(code);
    const auto fg = static_cast<std::uint8_t>(canvas_.foreground() & 15);
    const int x0 = 8 * (column - 1), y0 = 16 * (row - 1);
    for (int r = 0; r < 16; ++r) {
        std::uint8_t* const cells = canvas_.writeRow(y0 + r) + x0;
        for (int c = 0; c < 8; ++c) cells[c] = (shape[r] >> (7 - c)) & 1 ? fg : std::uint8_t{0};
    }
    canvas_.markChanged();
}

void TextConsole::newline() {
    column_ = 1;
    if (row_ == kTextRows)
        canvas_.scrollUp(16);
    else
        ++row_;
}

// The wrap comes right after column 80 is filled, not before the next character. A character in
// the last cell of row 30 therefore scrolls at once, and a full 80-character line printed with a
// newline leaves an empty row below it.
void TextConsole::advance() {
    if (column_ == kTextColumns)
        newline();
    else
        ++column_;
}

void TextConsole::putCode(DisplayCode code) {
    drawCell(row_, column_, code);
    advance();
}

void TextConsole::print(std::string_view text, bool withNewline) {
    std::size_t pos = 0;
    while (pos < text.size()) putCode(nextDisplayCode(text, pos));
    if (withNewline) newline();
}

// At row 1, column 1 there is nothing to go back to, and no cell is blanked.
void TextConsole::eraseBack() {
    if (column_ > 1) {
        --column_;
    } else if (row_ > 1) {
        --row_;
        column_ = kTextColumns;
    } else {
        return;
    }
    drawCell(row_, column_, ' ');
}

void TextConsole::invertCursorCell() {
    const int x0 = 8 * (column_ - 1), y0 = 16 * (row_ - 1);
    canvas_.invertBox(x0, y0, x0 + 7, y0 + 15);
}

std::string formatUsing(std::string_view picture, double number) {
    // The picture: digit positions with at most one point, then literals.
    std::size_t end = 0;
    // Positions before and after the point: "###.#k" gives 3 and 1, and leaves "k" as the literal.
    // A second point also ends the picture and becomes literal text.
    int before = 0, after = 0;
    bool point = false;
    while (end < picture.size()) {
        const char c = picture[end];
        if (c == '#') {
            (point ? after : before) += 1;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
        ++end;
    }
    const std::string_view literal = picture.substr(end);

    std::string digits;
    if (std::isnan(number)) {
        digits = "nan";
    } else if (std::isinf(number)) {
        digits = number < 0 ? "-inf" : "inf";
    } else {
        // Halves away from zero. Scaling a single-precision value by at most
        // 10^4 is exact in double precision, so the tie test is exact too.
        const int decimals = after;
        const double scale = std::pow(10.0, decimals);
        const double scaled = number * scale;
        // Below 9e15 the scaled value fits a long long and is still within the range where a
        // double holds every whole number.
        if (decimals <= 9 && std::fabs(scaled) < 9e15) {
            char buf[64];
            const long long whole = std::llround(scaled);
            const long long mag = std::llabs(whole);
            const long long unit = static_cast<long long>(scale);
            // The sign comes from the rounded value, so -0.04 with one decimal prints as 0.0, not
            // -0.0.
            const bool negative = whole < 0;
            if (decimals > 0)
                std::snprintf(buf, sizeof buf, "%s%lld.%0*lld", negative ? "-" : "", mag / unit, decimals, mag % unit);
            else
                std::snprintf(buf, sizeof buf, "%s%lld", negative ? "-" : "", mag);
            digits = buf;
        } else {
            // Huge numbers and more decimals than a long long can scale to:
            // the C library's exact decimal expansion (a rare exact tie goes
            // to the even neighbour there).
            digits.resize(static_cast<std::size_t>(std::snprintf(nullptr, 0, "%.*f", decimals, number)));
            // The first call only measured the length; the extra byte is for the terminator, which
            // lands on the string's own.
            std::snprintf(digits.data(), digits.size() + 1, "%.*f", decimals, number);
        }
        // Without positions before the point the leading zero is left out.
        if (before == 0 && point) {
            // With picture ".#", 0.5 becomes ".5" and fits, while -0.5 becomes "-.5", whose sign
            // has no position, and comes out as "%-.5".
            if (digits.rfind("0.", 0) == 0) digits.erase(0, 1);
            else if (digits.rfind("-0.", 0) == 0) digits.erase(1, 1);
        }
    }

    const std::size_t pointPos = digits.find('.');
    const std::size_t intLen = pointPos == std::string::npos ? digits.size() : pointPos;
    const bool finite = std::isfinite(number);
    std::string out;
    // The width is taken after rounding: for "###.#", 12.34 gives " 12.3", but 999.96 becomes
    // "1000.0" and overflows to "%1000.0". Infinities and NaN are tested separately because "nan"
    // would otherwise fit three positions.
    if (!finite || static_cast<int>(intLen) > before) {
        out = "%" + digits;
    } else {
        out.assign(static_cast<std::size_t>(before) - intLen, ' ');
        out += digits;
    }
    out += literal;
    return out;
}

float parseNumber(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    std::string num;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) num += s[i++];
    bool anyDigit = false;
    auto isDigit = [&](std::size_t k) { return k < s.size() && s[k] >= '0' && s[k] <= '9'; };
    while (isDigit(i)) { num += s[i++]; anyDigit = true; }
    if (i < s.size() && s[i] == '.') {
        num += s[i++];
        while (isDigit(i)) { num += s[i++]; anyDigit = true; }
    }
    if (!anyDigit) return 0.0f;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        // The exponent is read ahead with its own index and added only once a digit is found, so
        // "5E+" still yields 5. "D" is rewritten as "e", the form strtof accepts.
        std::size_t j = i + 1;
        std::string exp = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exp += s[j++];
        if (isDigit(j)) {
            // Leading zeros say nothing; of the other digits a few are
            // enough, since anything past a few hundred already over- or
            // underflows.
            while (isDigit(j + 1) && s[j] == '0') ++j;
            std::string expDigits;
            while (isDigit(j)) {
                if (expDigits.size() < 6) expDigits += s[j];
                ++j;
            }
            num += exp + expDigits;
        }
    }
    // Straight to single precision: going through double first would round
    // twice and can miss the nearest single-precision value.
    const float v = std::strtof(num.c_str(), nullptr);
    if (std::isnan(v)) return 0.0f;
    return std::clamp(v, -FLT_MAX, FLT_MAX);
}

std::string parseTextField(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i < line.size() && line[i] == '"') {
        const std::size_t close = line.find('"', i + 1);
        // Commas inside the quotes belong to the field: "a,b",c yields a,b.
        return std::string(line.substr(i + 1, close == std::string_view::npos ? std::string_view::npos : close - i - 1));
    }
    const std::size_t comma = line.find(',', i);
    return std::string(line.substr(i, comma == std::string_view::npos ? std::string_view::npos : comma - i));
}

}  // namespace lumiroka
