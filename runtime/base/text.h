#pragma once
// Text encodings. Records hold Windows-1252 ("ANSI") bytes; every edge of the program (UI, storage
// columns, logs, literals) is UTF-8. OEM files use code page 865 (Nordic DOS).
//
// ANSI <-> UTF-8 is lossless for every byte: the five bytes that Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 code points of the same value and back.
// UTF-8 -> ANSI/OEM replaces characters that the code page lacks with '?'. Bytes that are not valid
// UTF-8 are read as Windows-1252, so mis-encoded input degrades instead of disappearing.

#include <string>
#include <string_view>

namespace rv {

char32_t ansiToUnicode(unsigned char byte);
int unicodeToAnsi(char32_t cp);  // the Windows-1252 byte, or -1 when the code page has no such character
char32_t oemToUnicode(unsigned char byte);
int unicodeToOem(char32_t cp);   // the code page 865 byte, or -1

std::string ansiToUtf8(std::string_view ansi);
std::string utf8ToAnsi(std::string_view utf8, char replacement = '?');
std::string oemToUtf8(std::string_view oem);
std::string utf8ToOem(std::string_view utf8, char replacement = '?');
std::string ansiToOem(std::string_view ansi, char replacement = '?');
std::string oemToAnsi(std::string_view oem, char replacement = '?');

// Decodes one code point at `pos` and advances it; an invalid byte is returned as its Windows-1252 meaning.
char32_t nextCodePoint(std::string_view utf8, size_t& pos);
// Whether a text is valid UTF-8: no cut sequences, overlong forms, surrogates or values past U+10FFFF.
bool validUtf8(std::string_view s);
void appendUtf8(std::string& out, char32_t cp);
// The first `max` characters of a UTF-8 text (not bytes: a letter is never cut in two), without
// the blanks that end it.
std::string firstCharacters(std::string_view utf8, size_t max);
// A text without the blanks that end it.
std::string clipped(std::string_view s);

// A caption as it reads, without the '&' that marks its hot key: "&&" is one '&', and an '&'
// before a blank or at the end is an '&' of the text ("Skatt & avgift").
std::string withoutHotKey(std::string_view caption);

// One of the office's terms (OPL:BEKUNDE, OPL:BEOPPDRAG, OPL:BEARKIV and their copies GLO:Bekunde,
// GLO:Beoppdrag, GLO:Bearkiv, RV-TIME's TIME.BEKUNDE …) as a title, a prompt, a list's heading, a
// message or a report shows it: without the blanks that end it and without the '&' that marks the
// hot key the frame's menus need ("&Kunder" is shown "Kunder"). A menu item's or a button's
// caption that wants the hot key takes the term as it is stored.
std::string shownTerm(std::string_view term);

// Whether a text holds an ASCII control character (below 0x20, or DEL): what no single header
// line, address or command sent to a server may carry.
bool hasControlCharacter(std::string_view text);
// A text as a refusal shows it, each control character written out ("\r", "\n", "\t", "\x1B").
std::string withControlsShown(std::string_view text);

}  // namespace rv
