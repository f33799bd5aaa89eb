// Kept apart from the request functions: only the file window needs it.
#include "link/requests.h"

#include "data/readings_file.h"

namespace {

// The last record downloaded.
ReadingsRecord downloadedReadings{};

}  // namespace

std::optional<std::uint32_t> instrumentTimeNow()
{
    std::uint32_t clock = 0;
    if (!getInstrumentTime(clock))
        return std::nullopt;
    return clock;
}

int downloadReadingsFile(const std::string& path, const InstrumentVars& vars)
{
    if (!getReadingsSpectrum(downloadedReadings))
        return 1;
    return writeReadingsFile(path, downloadedReadings, vars, instrumentTimeNow()) ? 0 : 2;
}
