#pragma once
// Reading and writing a field's value at a byte offset of a record image (alignment one,
// little-endian), and a text field's characters: the storage layer's one way to touch raw record bytes.

#include <cstring>
#include <optional>
#include <string_view>

#include "runtime/base/decimal.h"
#include "runtime/storage/schema.h"

namespace rv::storage {

template <class T>
T load(const unsigned char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class T>
void store(unsigned char* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

// The Windows-1252 text of a text field: without trailing blanks (STRING), up to the NUL (CSTRING).
inline std::string_view fieldText(const FieldDef& f, const unsigned char* p) {
    size_t n = f.size;
    if (f.type == FieldType::CString) {
        const void* nul = std::memchr(p, 0, n);
        if (nul) n = static_cast<size_t>(static_cast<const unsigned char*>(nul) - p);
    } else {
        while (n > 0 && p[n - 1] == ' ') --n;
    }
    return {reinterpret_cast<const char*>(p), n};
}

// A STRING field declared by a picture that shows numbers (the number fields of line files): it
// holds the picture's text of its number, in Windows-1252 at the field's length, as the record
// struct's PictureString (strings.h) stores it. pictureNumber is the number its text shows: read
// through the picture, else as a plain number; none for blanks and text that shows no number (a
// value too wide for the picture, shown as '#').
bool isPictureField(const FieldDef& f);
std::optional<rv::Dec> pictureNumber(const FieldDef& f, const unsigned char* p);

// The value of a numeric field (BYTE … DECIMAL) at `p`, and storing one there (rounded and cut to
// the field's type); 0 and nothing for a text field. A picture field (above) reads as its
// pictureNumber (0 for none) and stores the picture's text of the value.
rv::Dec numberAt(const FieldDef& f, const unsigned char* p);
void storeNumber(const FieldDef& f, unsigned char* p, const rv::Dec& value);

}  // namespace rv::storage
