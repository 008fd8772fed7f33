#include "scenes/framework/line_diagram.h"
#include "texts/text_placement.h"

#include <array>
#include <cstdio>


namespace lumiroka {

namespace {

// Turtle drawings from a terminal centre (the pen stands there after its
// circle). The generator hangs to the left of the line start, the three
// terminations to the right of the line end.
constexpr std::string_view kGeneratorCommands = "BL2L8D17R8D16L16U16R8BD16D17L5D1R10U1L5";
constexpr std::string_view kResistorCommands = "BR2R8D15R5D20L10U20R5BD20D15L5D1R10U1L5";
constexpr std::string_view kOpenEndCommands = "BR10BD20D10L5D1R10U1L5";
constexpr std::string_view kShortCommands = "BR2R8D30L5D1R10U1L5";
constexpr std::string_view kLambdaCommands = "TA340R1TA300R3TA230NR4TA300R4TA340R1TA0";

// The line end each menu key shows.
struct Termination {
    char sceneKey;
    void (*draw)(App&);
};
// clang-format off
constexpr std::array<Termination, 8> kTerminations = {{
    {'1', DrawResistorSymbol},
    {'2', DrawOpenEndSymbol},
    {'3', DrawOpenEndSymbol},
    {'4', DrawShortSymbol},
    {'5', DrawShortSymbol},
    {'6', DrawOpenEndSymbol},
    {'7', DrawShortSymbol},
    {'8', DrawResistorSymbol},
}};
// clang-format on

// The terminal circles of one diagram and the labels beside them; the lower
// diagram is the upper one moved down by kLowerDiagramOffset.
constexpr int kUpperAxisY = 90;
constexpr int kLowerDiagramOffset = 160;

// Dashed markers of the line start and end; they stop short of the gap
// between the two diagrams.
struct Segment {
    int x1, y1, x2, y2;
};
constexpr std::array<Segment, 4> kEndMarkers = {{
    {20, 25, 20, 155},
    {620, 25, 620, 155},
    {20, 165, 20, 335},
    {620, 165, 620, 335},
}};

// clang-format off
// The line end's caption ends in its arrow at the end marker.
constexpr TextItem kLineStartCaption{.y = 145, .x = 21,  .role = &ColourRoles::cAxis, .font = FontId::F31, .spacing = 1, .id = TextId::DiagramLineStart};
constexpr TextItem kLineEndCaption{.y = 145, .x = 520, .role = &ColourRoles::cAxis, .font = FontId::F31, .spacing = 1, .id = TextId::DiagramLineEnd};

// The cursor-down key drawn as an arrow (character 22) inside a key cap
// (character 18); the repeat prompt blinks its question mark at x 410.
constexpr std::array<TextItem, 4> kControlPrompt = {{
    {.y = 466, .x = 5,   .role = &ColourRoles::cPrompt, .font = FontId::F31, .spacing = 1,
     .id = TextId::ControlRun},
    {.y = 468, .x = 390, .role = &ColourRoles::cPrompt, .font = FontId::F31, .spacing = 1, .glyph = "\x16"},
    {.y = 466, .x = 388, .role = &ColourRoles::cPrompt, .font = FontId::F31, .spacing = 1, .glyph = "\x12"},
    {.y = 466, .x = 430, .role = &ColourRoles::cPrompt, .font = FontId::F31, .spacing = 1, .id = TextId::ControlFinish},
}};
// clang-format on

void RunSymbol(App& app, std::string_view commands) {
    char colour[16];
    std::snprintf(colour, sizeof colour, "C%d", app.colours.cAxis);
    app.platform.drawMacro(colour);
    app.platform.drawMacro(commands);
}

void DrawTermination(App& app, char sceneKey) {
    for (const Termination& t : kTerminations)
        if (t.sceneKey == sceneKey) t.draw(app);
}

// Terminals, generator, termination and their labels of the diagram whose
// axis lies `offset` pixels below the upper one.
void DrawTerminals(App& app, char sceneKey, int offset) {
    Platform& p = app.platform;
    const int axisY = kUpperAxisY + offset;
    p.drawCircle(20, axisY, 2, app.colours.cAxis);
    DrawGeneratorSymbol(app);
    p.drawText(112 + offset, 8, app.colours.cAxis, FontId::F32, 1, "≈");
    p.drawCircle(620, axisY, 2, app.colours.cAxis);
    DrawTermination(app, sceneKey);
    // "Ra" stands at the line end whatever terminates it.
    p.drawText(77 + offset, 624, app.colours.cAxis, FontId::F32, 1, "Ra");
}

}  // namespace

void DrawLineDiagram(App& app, char sceneKey) {
    Platform& p = app.platform;
    const ColourRoles& c = app.colours;
    p.clearScreen();
    p.fillBox(0, 0, 639, 16, c.cBar);
    p.fillBox(0, 464, 639, 478, c.cBg);
    p.drawBox(0, 0, 639, 479, c.cText);
    p.drawBox(0, 16, 639, 16, c.cText);
    p.drawLine(0, 343, 639, 343, c.cText);
    p.drawLine(0, 463, 639, 463, c.cText);
    for (const Segment& s : kEndMarkers) p.drawLine(s.x1, s.y1, s.x2, s.y2, c.cAxis, kDotted);
    p.drawLine(22, 90, 618, 90, c.cAxis);
    p.drawLine(22, 250, 618, 250, c.cAxis);
    // The ticks take the foreground the menu left (cAxis), not a role.
    for (int x = 50; x <= 590; x += 30) p.drawLine(x, 88, x, 92);
    for (int x = 50; x <= 590; x += 30) p.drawLine(x, 248, x, 252);
    DrawTerminals(app, sceneKey, 0);
    DrawTerminals(app, sceneKey, kLowerDiagramOffset);
    DrawTextItems(app, std::span(&kLineStartCaption, 1));
    const TextItem& end = kLineEndCaption;
    app.platform.drawText(end.y, RightAlignedX(*app.texts, end.id, end.font, end.spacing, end.x), app.colours.*end.role, end.font,
                    end.spacing, EntryText(app, end.id));
}

void DrawControlPrompt(App& app) { DrawTextItems(app, kControlPrompt); }

std::span<const TextItem> ControlPromptItems() { return kControlPrompt; }

void DrawPointedLabel(App& app, const PointedLabel& label, int colour) {
    app.platform.drawText(label.y, label.x, colour, label.font, label.spacing, EntryText(app, label.text));
    for (const auto& l : label.lines) app.platform.drawLine(l.x1, l.y1, l.x2, l.y2, app.colours.cText);
}

void DrawGeneratorSymbol(App& app) { RunSymbol(app, kGeneratorCommands); }
void DrawResistorSymbol(App& app) { RunSymbol(app, kResistorCommands); }
void DrawOpenEndSymbol(App& app) { RunSymbol(app, kOpenEndCommands); }
void DrawShortSymbol(App& app) { RunSymbol(app, kShortCommands); }

void DrawLambda(App& app, int x, int y) {
    char move[32];
    std::snprintf(move, sizeof move, "BM%d,%d", x, y);
    app.platform.drawMacro(move);
    char colour[16];
    std::snprintf(colour, sizeof colour, "C%d", app.colours.cText);
    app.platform.drawMacro(colour);
    app.platform.drawMacro(kLambdaCommands);
}

void RepairUpperAxis(App& app) {
    app.platform.drawLine(22, 90, 618, 90, app.colours.cAxis);
    for (int x = 50; x <= 590; x += 30) app.platform.drawLine(x, 88, x, 92, app.colours.cAxis);
}

void DrawForwardMarker(App& app, float x, int colour) {
    app.platform.drawLine(x, 54, x, 46, colour, kDotted);
    app.platform.drawText(47, x + 1, colour, FontId::F31, 1, "\x17");
}

}  // namespace lumiroka
