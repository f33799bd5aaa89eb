// The analyser's new system-log lines appended to a file, block by block,
// with the file checked to its close and closed on every way out.
#pragma once

#include <string>

#include "service/tools/kx6InstrumentControl_rules.h"

SyslogSave saveSyslogFile(const std::string& path);
