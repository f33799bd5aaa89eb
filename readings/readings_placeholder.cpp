// The readings scheduler, readings windows, plots and logs live in this folder.
