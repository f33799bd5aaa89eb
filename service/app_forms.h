// Program start: every window of the program, created once in a fixed order
// into its global, and removed again at the end.
#pragma once

// Makes every form of the window list (kit/form_list.h) in its order; the
// connection window first, which makes it the main window. Only the
// connection window is shown.
void createAllForms();

// Deletes the forms in the reverse order and clears their globals.
void destroyAllForms();
