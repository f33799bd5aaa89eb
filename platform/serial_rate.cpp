// Kept apart: <asm/termbits.h> cannot share a source file with <termios.h>.
#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace platform {

bool setSerialRate(int fd, int baud)
{
    if (baud <= 0)
        return false;
    struct termios2 t;
    if (ioctl(fd, TCGETS2, &t) != 0)
        return false;
    // 28800 and 48000 have no Bnnnn constant; BOTHER takes any rate.
    t.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    t.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    t.c_ospeed = static_cast<speed_t>(baud);
    t.c_ispeed = static_cast<speed_t>(baud);
    return ioctl(fd, TCSETS2, &t) == 0;
}

bool serialRate(int fd, int& inBaud, int& outBaud)
{
    struct termios2 t;
    if (ioctl(fd, TCGETS2, &t) != 0)
        return false;
    inBaud = static_cast<int>(t.c_ispeed);
    outBaud = static_cast<int>(t.c_ospeed);
    return true;
}

}  // namespace platform
