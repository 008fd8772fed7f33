#include <optional>
#include <span>
#include <string>

#include "app/menu.h"
#include "state/text_items.h"

namespace lumiroka {

namespace {

using R = ColourRoles;

// clang-format off
constexpr TextItem kProgramNotes[] = {
    {344, 5, &R::cText, FontId::F35, 1, "* Das Programm stellt die Vorgänge beim Lauf der HF-Wellen auf Leitungen dar."},
    {355, 5, &R::cText, FontId::F35, 1, "  Bei Idealabschluss Ra=Z (Menuepunkt 1) können Sie fortlaufende Wellen entlang der Leitung beobachten."},
    {366, 5, &R::cText, FontId::F35, 1, "  Die Grenzfälle Leerlauf und Kurzschluss (Menuepunkte 2-7) zeigen die Entstehung reiner stehenden Wellen."},
    {377, 5, &R::cText, FontId::F35, 1, "  Sie können auch für jeden Wellenwiderstand und jeden Abschlusswiderstand die Kennwerte Reflexionsfaktor,"},
    {388, 5, &R::cText, FontId::F35, 1, "  Stehwellenverhältnis Umin und Umax berechnen lassen (Menuepunkt 8). Selbstverständlich können Sie auch"},
    {399, 5, &R::cText, FontId::F35, 1, "  in diesem Fall ansehen, wie die Welligkeit auf der Leitung entsteht."},
    // Who we are and where to turn: the README of the distribution says
    // where the source lives and where bug reports go, so no address is
    // written into the program itself.
    {417, 5, &R::cText, FontId::F35, 1, "* Lumiroka ist freie Software unter der MIT-Lizenz (siehe Datei LICENSE)."},
    {428, 5, &R::cText, FontId::F35, 1, "    Wo der Quelltext zu finden ist und wohin Fehlermeldungen gehen, steht in der Datei"},
    {439, 5, &R::cText, FontId::F35, 1, "        README.md, die dem Programm beiliegt."},
    {451, 5, &R::cHigh, FontId::F35, 1, "  Das Programm wird so, wie es ist, ohne jede Gewährleistung bereitgestellt."},
    {466, 5, &R::cHigh, FontId::F31, 0, "-> Weiter mit beliebiger Taste !"},
};

constexpr TextItem kPrintingNotes[] = {
    {343,   5, &R::cText, FontId::F32, 0, "Die Auflösung der Programme ist VGA ( 640 * 480 Pixel ).  Ausdrucken einer Bildschirmseite: Bis Windows 98 mit der 'Druck'-Taste"},
    {353,   5, &R::cText, FontId::F32, 0, "das Bild in den Zwischenspeicher ablegen. Bei Windows 2000 zuerst 'ALT' + 'RETURN', dann 'ALT' + 'Druck', um die Bildschirmseite"},
    {363,   5, &R::cText, FontId::F32, 0, "in den Zwischenspeicher zu laden.   Dann mit Grafikprogramm über 'Bearbeiten' -> 'Einfügen' aufrufen und bearbeiten."},
    {373,   5, &R::cText, FontId::F32, 0, "Bei Windows XP ist der Bildschirmausdruck über das Programm 'pcxgrab.exe' möglich, dazu:"},
    {383,   5, &R::cText, FontId::F32, 0, "1.  Das Programm 'pcxgrab.exe' aus dem Internet downloaden."},
    {393,   5, &R::cText, FontId::F32, 0, "2. Kleine Batch-Datei (3 Zeilen) mit Text-Editor (z.B. NOTEPAD.exe)"},
    {403,   5, &R::cText, FontId::F32, 0, "   erstellen, z.B. hier lumiroka.bat benennen und speichern, dann"},
    {413,   5, &R::cText, FontId::F32, 0, "   mit lumiroka.bat das Programm starten, dann"},
    {392, 338, &R::cUsum, FontId::F32, 0, "=>   pcxgrab/I"},
    {402, 338, &R::cUsum, FontId::F32, 0, "=>   lumiroka.exe"},
    {412, 338, &R::cUsum, FontId::F32, 0, "=>   pcxgrab/R"},
    {393, 433, &R::cHigh, FontId::F32, 0, "<=  pcxgrab.exe wird gestartet "},
    {403, 433, &R::cHigh, FontId::F32, 0, "<=  velmorastik-Programm wird gestartet"},
    {413, 433, &R::cHigh, FontId::F32, 0, "<=  Ende: pcxgrab.exe wird geschlossen."},
    {423,   5, &R::cText, FontId::F32, 0, "3. die gewünschten Seiten jeweils mit 'ALT' + 'G' abspeichern. Eine kleine Tonfolge bestätigt den Vorgang."},
    {433,   5, &R::cText, FontId::F32, 0, "   Die gespeicherten Bildschirmseiten erscheinen mit GRAB_01.PCX - GRAB_02.PCX - GRAB_03.PCX usw. im gleichen Verzeichnis."},
    {443,   5, &R::cText, FontId::F32, 0, "4. PCX-files mit Grafikprogramm bearbeiten, am besten in 'gif'-Dateien umwandeln (weil kleine Dateigrößen), o.a."},
    {453,   5, &R::cHigh, FontId::F32, 0, "Achtung: pcxgrab.exe + *.bat-Datei + velmorastik-Progr. müssen im gleichen Verzeichnis stehen."},
    {466,   5, &R::cHigh, FontId::F31, 0, "-> Weiter mit beliebiger Taste !"},
};

// The question with the RETURN symbol in the blanks after "j oder ".
constexpr TextItem kQuitQuestion[] = {
    {440,  50, &R::cIsum, FontId::F31, 1, "=>    Wollen Sie das Programm wirklich verlassen  j oder      / n  ? "},
    {443, 425, &R::cIsum, FontId::F31, 1, "\x07"},
    {440, 429, &R::cIsum, FontId::F31, 1, "─"},
    {439, 435, &R::cIsum, FontId::F31, 1, "┘"},
};
// clang-format on

struct Box {
    int x1, y1, x2, y2;
    int ColourRoles::*role;
};

// The frame around the three command lines of the printing notes.
constexpr Box kCommandFrame{353, 390, 428, 421, &R::cUsum};

// Both help pages: drawn into the lower panel, closed by any key (which goes
// nowhere else), and leaving the panel and the left of the bottom bar empty:
// what they covered is not restored.
void ShowHelpPage(App& app, std::span<const TextItem> texts, std::optional<Box> frame) {
    Platform& p = app.pf;
    p.fillBox(1, 342, 638, 462, app.c.cBg);
    // In a scene the left of the bottom bar holds the control prompt; the
    // closing hint would be unreadable on top of it.
    p.fillBox(1, 464, 200, 478, app.c.cBar);
    DrawTextItems(app, texts);
    if (frame) p.drawBox(frame->x1, frame->y1, frame->x2, frame->y2, app.c.*frame->role);
    while (p.pollKey().empty()) {
    }
    p.fillBox(1, 342, 638, 462, app.c.cBg);
    p.fillBox(1, 464, 200, 478, app.c.cBar);
}

void PlayNotes(App& app, std::span<const int> entries, std::span<const double> ticks) {
    for (std::size_t i = 0; i < entries.size(); ++i) app.pf.playTone(NoteHz(app, entries[i]), ticks[i]);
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
    DrawTextItems(app, kQuitQuestion);
    std::string answer = ReadKeyWithBlinkingMark(app, 440, 560, &ColourRoles::cIsum, &ColourRoles::cIsum);
    if (answer == "\r") answer = "j";
    if (answer == "n" || answer == "N") return;
    // The opening tune backwards, the long tone last; endProgram lets it
    // finish. Any other key ends the program without it.
    if (answer == "j" || answer == "J") PlayNotes(app, kClosingEntries, kTuneTicks);
    app.pf.endProgram();
}

}  // namespace lumiroka
