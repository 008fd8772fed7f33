#include "app/help_pages.h"

#include <optional>
#include <span>

#include "state/text_items.h"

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

}  // namespace

void ShowProgramNotes(App& app) { ShowHelpPage(app, kProgramNotes, std::nullopt); }

void ShowPrintingNotes(App& app) { ShowHelpPage(app, kPrintingNotes, kCommandFrame); }

}  // namespace lumiroka
