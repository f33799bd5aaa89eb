// Edit-field text to the numbers of the variable records. Texts are 8-bit
// (Latin-1) bytes; an empty text gives 0 and none of these reports an error.
#pragma once

#include <cstdint>
#include <string>

// Leading white space, optional sign, digits up to the first other character
// (none gives 0), as a 32-bit atol: values beyond the int32 range are held at
// INT32_MIN / INT32_MAX.
void assignInt(int& out, std::string text);
// As assignInt, then raised to lo, then lowered to hi (hi wins when lo > hi).
void assignIntInRange(int& out, std::string text, int lo, int hi);
// As a 32-bit strtoul with base 10: beyond 4294967295 saturates to it, a
// leading "-" negates modulo 2^32.
void assignUnsigned(std::uint32_t& out, std::string text);
// The same; the analyser's "unsigned long" fields are 32 bits.
void assignULong(std::uint32_t& out, std::string text);
// Every "," becomes "." and the text is read as far as it is a number (as atof,
// but in the C locale whatever the process locale); no number gives 0. Beyond
// the float range gives the signed infinity.
void assignFloat(float& out, std::string text);
