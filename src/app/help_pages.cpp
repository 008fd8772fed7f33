#include <cctype>
#include <optional>
#include <span>
#include <string>

#include "app/menu.h"
#include "state/text_items.h"
#include "texts/text_placement.h"

namespace lumiroka {

namespace {

// clang-format off
constexpr TextItem kProgramNotes[] = {
    {344, 5, &ColourRoles::cText, FontId::F35, 1, TextId::ProgramNotesLine1},
    {355, 5, &ColourRoles::cText, FontId::F35, 1, TextId::ProgramNotesLine2},
    {366, 5, &ColourRoles::cText, FontId::F35, 1, TextId::ProgramNotesLine3},
    {377, 5, &ColourRoles::cText, FontId::F35, 1, TextId::ProgramNotesLine4},
    {388, 5, &ColourRoles::cText, FontId::F35, 1, TextId::ProgramNotesLine5},
    {399, 5, &ColourRoles::cText, FontId::F35, 1, TextId::ProgramNotesLine6},
    // Who we are and where to turn: the README of the distribution says
    // where the source lives and where bug reports go, so no address is
    // written into the program itself.
    {417, 5, &ColourRoles::cText, FontId::F35, 1, TextId::ProgramNotesLicence},
    {428, 5, &ColourRoles::cText, FontId::F35, 1, TextId::ProgramNotesSource1},
    {439, 5, &ColourRoles::cText, FontId::F35, 1, TextId::ProgramNotesSource2},
    {451, 5, &ColourRoles::cHigh, FontId::F35, 1, TextId::ProgramNotesWarranty},
    {466, 5, &ColourRoles::cHigh, FontId::F31, 0, TextId::HelpAnyKey},
};

constexpr TextItem kPrintingNotes[] = {
    {343,   5, &ColourRoles::cText, FontId::F32, 0, TextId::PrintingNotesLine1},
    {353,   5, &ColourRoles::cText, FontId::F32, 0, TextId::PrintingNotesLine2},
    {363,   5, &ColourRoles::cText, FontId::F32, 0, TextId::PrintingNotesLine3},
    {373,   5, &ColourRoles::cText, FontId::F32, 0, TextId::PrintingNotesLine4},
    {383,   5, &ColourRoles::cText, FontId::F32, 0, TextId::PrintingNotesStep1},
    {393,   5, &ColourRoles::cText, FontId::F32, 0, TextId::PrintingNotesStep2a},
    {403,   5, &ColourRoles::cText, FontId::F32, 0, TextId::PrintingNotesStep2b},
    {413,   5, &ColourRoles::cText, FontId::F32, 0, TextId::PrintingNotesStep2c},
    {392, 338, &ColourRoles::cUsum, FontId::F32, 0, {}, "=>   pcxgrab/I"},
    {402, 338, &ColourRoles::cUsum, FontId::F32, 0, {}, "=>   lumiroka.exe"},
    {412, 338, &ColourRoles::cUsum, FontId::F32, 0, {}, "=>   pcxgrab/R"},
    {393, 433, &ColourRoles::cHigh, FontId::F32, 0, TextId::PrintingNotesGrabStart},
    {403, 433, &ColourRoles::cHigh, FontId::F32, 0, TextId::PrintingNotesProgramStart},
    {413, 433, &ColourRoles::cHigh, FontId::F32, 0, TextId::PrintingNotesGrabEnd},
    {423,   5, &ColourRoles::cText, FontId::F32, 0, TextId::PrintingNotesStep3a},
    {433,   5, &ColourRoles::cText, FontId::F32, 0, TextId::PrintingNotesStep3b},
    {443,   5, &ColourRoles::cText, FontId::F32, 0, TextId::PrintingNotesStep4},
    {453,   5, &ColourRoles::cHigh, FontId::F32, 0, TextId::PrintingNotesCaution},
    {466,   5, &ColourRoles::cHigh, FontId::F31, 0, TextId::HelpAnyKey},
};

// The question; the RETURN symbol goes into the blanks after "j oder ".
constexpr TextItem kQuitQuestion{440, 50, &ColourRoles::cIsum, FontId::F31, 1, TextId::QuitQuestion};
// The RETURN symbol: the arrowhead (character 7), the dash and the corner,
// each at its offset from the symbol's x and at its own y.
constexpr TextItem kReturnSymbol[] = {
    {443, 0, &ColourRoles::cIsum, FontId::F31, 1, {}, "\x07"},
    {440, 4, &ColourRoles::cIsum, FontId::F31, 1, {}, "─"},
    {439, 10, &ColourRoles::cIsum, FontId::F31, 1, {}, "┘"},
};
// Where German has the symbol and the blinking question mark; a translation
// marks their places in its text.
constexpr int kGermanReturnX = 425;
constexpr int kGermanMarkX = 560;
// A translation's marks stand before the "/" after the symbol's blanks and
// before the question's own "?"; the symbol and the blinking mark keep the
// German distances from them.
constexpr int kReturnDelta = -25;
constexpr int kMarkDelta = 80;
// clang-format on

struct Box {
    int x1, y1, x2, y2;
    int ColourRoles::*role;
};

// The frame around the three command lines of the printing notes.
constexpr Box kCommandFrame{353, 390, 428, 421, &ColourRoles::cUsum};

// Both help pages: drawn into the lower panel, closed by any key (which goes
// nowhere else), and leaving the panel and the left of the bottom bar empty:
// what they covered is not restored.
void ShowHelpPage(App& app, std::span<const TextItem> texts, std::optional<Box> frame) {
    Platform& p = app.platform;
    p.fillBox(1, 342, 638, 462, app.colours.cBg);
    // In a scene the left of the bottom bar holds the control prompt; the
    // closing hint would be unreadable on top of it.
    p.fillBox(1, 464, 200, 478, app.colours.cBar);
    DrawTextItems(app, texts);
    if (frame) p.drawBox(frame->x1, frame->y1, frame->x2, frame->y2, app.colours.*frame->role);
    {
        const PlaceScope place(p, {.kind = WaitKind::Help, .scene = p.place().scene});
        while (p.pollKey().empty()) {
        }
    }
    p.fillBox(1, 342, 638, 462, app.colours.cBg);
    p.fillBox(1, 464, 200, 478, app.colours.cBar);
}

void PlayNotes(App& app, std::span<const int> entries, std::span<const double> ticks) {
    for (std::size_t i = 0; i < entries.size(); ++i) app.platform.playTone(NoteHz(app, entries[i]), ticks[i]);
}

constexpr int kOpeningEntries[] = {5, 0, 9};
constexpr int kClosingEntries[] = {9, 0, 5};
constexpr double kTuneTicks[] = {3, 3, 5};

}  // namespace

void ShowProgramNotes(App& app) { ShowHelpPage(app, kProgramNotes, std::nullopt); }

void ShowPrintingNotes(App& app) { ShowHelpPage(app, kPrintingNotes, kCommandFrame); }

void QuitQuestion(App& app) {
    // The tune plays on while the question is drawn.
    PlayNotes(app, kOpeningEntries, kTuneTicks);
    DrawTextItems(app, std::span(&kQuitQuestion, 1));
    const TextId question = kQuitQuestion.id;
    const int returnX = AnchorX(*app.texts, question, 0, kQuitQuestion.x, kReturnDelta, kGermanReturnX);
    for (const TextItem& part : kReturnSymbol)
        app.platform.drawText(part.y, returnX + part.x, app.colours.*part.role, part.font, part.spacing, part.glyph);
    const int markX = AnchorX(*app.texts, question, 1, kQuitQuestion.x, kMarkDelta, kGermanMarkX);
    std::string answer;
    {
        const PlaceScope place(app.platform, {.kind = WaitKind::Quit});
        answer = ReadKeyWithBlinkingMark(app, 440, markX, &ColourRoles::cIsum, &ColourRoles::cIsum);
    }
    if (answer == "\r") answer = "j";
    // Each language's question names its own letter for yes (y, o, s) and
    // takes the German j as well.
    const char yes = app.texts->yesKey();
    if (answer.size() == 1 && (answer[0] == yes || answer[0] == std::toupper(static_cast<unsigned char>(yes))))
        answer = "j";
    if (answer == "n" || answer == "N") return;
    // The opening tune backwards, the long tone last; endProgram lets it
    // finish. Any other key ends the program without it.
    if (answer == "j" || answer == "J") PlayNotes(app, kClosingEntries, kTuneTicks);
    app.platform.endProgram();
}

}  // namespace lumiroka
