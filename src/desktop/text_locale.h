// The C library's character type, through which SDL passes text to and from
// X11. Window titles need a UTF-8 one to keep their umlauts and dashes; SDL
// 2.26's X11 key lookup needs plain C: it takes a key's text in the locale's
// character set and converts it from Latin-1 to UTF-8, so in a UTF-8 locale it
// garbles every umlaut and reads past the end of its buffer. In C, X11 hands
// it Latin-1, which holds all a German keyboard types that the code page has
// (ä ö ü ß ° µ ...). The program therefore runs in C and takes the UTF-8
// character type only while the window is made or its title set.
#pragma once

namespace lumiroka::desktop {

// Picks the UTF-8 character type for titles (the user's where it is UTF-8,
// otherwise C.UTF-8) and sets it, for the window to be made in.
void useTitleLocale();
// Plain C, for the key lookups from now on.
void useKeyLocale();

// The title character type while the object lives, then plain C again.
class TitleLocale {
public:
    TitleLocale() { useTitleLocale(); }
    ~TitleLocale() { useKeyLocale(); }
    TitleLocale(const TitleLocale&) = delete;
    TitleLocale& operator=(const TitleLocale&) = delete;
};

}  // namespace lumiroka::desktop
