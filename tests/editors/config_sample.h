// A configuration group whose every field shows in the editor's formats
// without loss, the unused ones set too, so that a round trip shows each.
#pragma once

#include "data/instrument_vars.h"

// Pressure method Current loop, temperature method Serial, extra input
// Gas- g/Nm3 and H2O from it; 1.013 / 0.5 / 2 bar, 473 / 273 / 373 K,
// flanges at 323 K.
ConfigVars sampleConfig();
