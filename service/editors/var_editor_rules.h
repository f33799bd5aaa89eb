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

// An update reads back only the texts the engineer changed. A display format
// does not give back the value it showed ("%.5g" of 1.1033329 reads 1.1033), so
// a text that is still the one the editor filled in leaves the image's value
// as it is, bit for bit.
template <typename T, typename Read>
T takeText(const std::string& now, const std::string& filled, T held, Read read)
{
    return now == filled ? held : static_cast<T>(read(now));
}

template <std::size_t N>
void takeString(char (&field)[N], const std::string& now, const std::string& filled)
{
    if (now != filled)
        assignString(field, now);
}

// The editor's controls at an update beside what it filled in. A check box,
// a list or a caption shows the image's value no more exactly than a text
// does (a byte 2 shows as ticked, a sign 0 as "-1", a harmonic-saturation 3
// as Error), so a control still as filled in keeps the image's value too.
template <typename Fields>
class FieldEdits {
public:
    FieldEdits(const Fields& now, const Fields& filled) : now_(now), filled_(filled) {}

    template <typename T>
    bool changed(T Fields::*field) const
    {
        return !(now_.*field == filled_.*field);
    }
    // held while the control is as filled in, else what read makes of it.
    template <typename T, typename Held, typename Read>
    Held take(T Fields::*field, Held held, Read read) const
    {
        return changed(field) ? static_cast<Held>(read(now_.*field)) : held;
    }
    // A check box's byte: 1 or 0 once the box was changed.
    template <typename Held>
    Held takeCheck(bool Fields::*box, Held held) const
    {
        return take(box, held, [](bool on) { return on ? 1 : 0; });
    }
    template <std::size_t N>
    void takeString(char (&field)[N], std::string Fields::*text) const
    {
        ::takeString(field, now_.*text, filled_.*text);
    }

private:
    const Fields& now_;
    const Fields& filled_;
};

// Runs apply (which returns its first refusal, empty for none) on a copy of
// the record and stores the copy only when nothing was refused: the image is
// shared, and another window's write of the same group would send whatever a
// refused update had left in it.
template <typename Record, typename Apply>
std::string storeAllOrNone(Record& record, Apply apply)
{
    Record next = record;
    std::string refusal = apply(next);
    if (refusal.empty())
        record = next;
    return refusal;
}
