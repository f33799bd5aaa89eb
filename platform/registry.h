// The program's options, kept under one key of the current user
// (organisation "ZUR", application "winKX6"). Every call opens and closes the
// store; nothing is cached.
#pragma once

#include <string>

bool regReadInt(const char* name, int& out);
bool regReadString(const char* name, std::string& out);
// A string value that names a file or folder, as the file system takes it.
bool regReadPath(const char* name, std::string& out);
bool regWriteInt(const char* name, int value);
bool regWriteString(const char* name, const std::string& value);
