// Firmware releases: whether the program can serve an analyser at all, and how
// two version texts ("6.1f1-6": base "6.1f1", sub-number 6) are ordered.
#pragma once

#include "data/instrument_vars.h"

// Releases that gate windows, lists and settings-file keys. Files of 6.0 and
// older hold their temperatures without a unit in kelvin.
inline constexpr const char* FW_6_0 = "6.0";
inline constexpr const char* FW_6_1 = "6.1";
inline constexpr const char* FW_6_1A2 = "6.1a2";
inline constexpr const char* FW_6_1B2 = "6.1b2";
inline constexpr const char* FW_6_1C1 = "6.1c1";
inline constexpr const char* FW_6_1C2 = "6.1c2";
inline constexpr const char* FW_6_1E1 = "6.1e1";
inline constexpr const char* FW_6_1E3 = "6.1e3";
inline constexpr const char* FW_6_1E4 = "6.1e4";
inline constexpr const char* FW_6_1F1_5 = "6.1f1-5";
inline constexpr const char* FW_6_1F1_6 = "6.1f1-6";

constexpr int FIRMWARE_BASE_MAX = 12;  // with the terminating NUL

// progVer holds "#" and, from its first digit on, "6.1" (any case).
bool firmwareCompatible(const InfoVars& info);

// The four old release names read as sub-releases of 6.1f1 ("6.1f1a" is
// "6.1f1-1.5", "6.1f2" .. "6.1f4" are "6.1f1-2" .. "6.1f1-4"); whole text, any
// case. Otherwise the text itself.
const char* normaliseFirmwareName(const char* text);

// Splits the version after the first "#" (or the whole text) into base (from
// the first digit up to "-", at most FIRMWARE_BASE_MAX - 1 characters; the rest
// of a longer base is skipped) and the sub-number after "-" (0 when none).
// Returns the sub-number truncated to an int.
int splitFirmwareVersion(const char* text, char (&base)[FIRMWARE_BASE_MAX], float& sub);

// 1 when a is a later release than b, 0 the same, -1 earlier. The bases are
// compared by characters in upper case over the length of b's base, then the
// sub-numbers, equal within 0.00001.
int compareFirmwareVersion(const char* a, const char* b);
