// A configuration group with the unused fields set too, and values that do
// not survive the editor's formats (1.01325 bar shows 1.013, 298.15 K shows
// 25.1 C, 1.10333 m shows 1.103) but do survive the wire's six digits, so
// that a round trip through the editor and the analyser shows each.
#pragma once

#include "data/instrument_vars.h"

// Pressure method Current loop, temperature method Serial, extra input
// Gas- g/Nm3 and H2O from it; 1.01325 / 0.5 / 2 bar, 298.15 / 273 / 373 K,
// flanges at 323 K.
ConfigVars sampleConfig();
