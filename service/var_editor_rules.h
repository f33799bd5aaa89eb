// What the editors' rules share, without any widget: texts to and from the
// fixed text fields of the records, and the range refusal.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

// Copies a text into a fixed character field, cut at the field's capacity.
template <std::size_t N>
void assignString(char (&field)[N], const std::string& text)
{
    const std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

// A fixed text field as a text, also when it fills the field without its NUL.
template <std::size_t N>
std::string fieldText(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

// An edit text as a number, read as assignInt and assignFloat read it.
int intOf(const std::string& text);
float floatOf(const std::string& text);

// "'name' must be in the range [lo-hi]" when value is outside, else empty.
std::string rangeRefusal(int value, int lo, int hi, const char* name);
