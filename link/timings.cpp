/*
 * Defines the shared instance, which starts with the struct's default values.
 */
#include "timings.h"

LinkTimings linkTimings;
