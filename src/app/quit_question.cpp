#include "app/quit_question.h"

#include <cctype>
#include <span>
#include <string>

#include "state/prompts.h"
#include "state/text_items.h"
#include "texts/text_placement.h"

namespace lumiroka {

namespace {

// clang-format off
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

void PlayNotes(App& app, std::span<const int> entries, std::span<const double> ticks) {
    for (std::size_t i = 0; i < entries.size(); ++i) app.platform.playTone(NoteHz(app, entries[i]), ticks[i]);
}

constexpr int kOpeningEntries[] = {5, 0, 9};
constexpr int kClosingEntries[] = {9, 0, 5};
constexpr double kTuneTicks[] = {3, 3, 5};

}  // namespace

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
