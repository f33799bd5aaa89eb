// placeholder: the request layer lands with the access queue
#include "requests.h"

std::uint8_t demoMode = 0;
std::string demoSettingsFile;
std::string demoReadingsFile;
ReadingsRecord backgroundRecord{};
int comBaudIndex = 0;
const int comRates[COM_RATE_COUNT] = {9600, 57600, 19200, 38400, 28800, 48000, 115200};

bool getInstrumentTime(std::uint32_t& time)
{
    if (demoMode) {
        time = 485784400u;
        return true;
    }
    return false;
}
