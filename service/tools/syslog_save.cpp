#include "syslog_save.h"

#include "data/checked_file.h"
#include "link/requests.h"
#include "platform/tcp_socket.h"

namespace {

// A block of this many lines or fewer is the analyser's last.
constexpr int LAST_BLOCK_LINES = 10;

}  // namespace

SyslogSave saveSyslogFile(const std::string& path)
{
    filetext::AppendFile file(path);
    if (!file.isOpen())
        return {SyslogSave::End::NotOpened, 0};
    SyslogSave save;
    int taken = 0;  // every line the analyser handed over, a failed block's too
    for (bool first = true;; first = false) {
        int count = 0;
        bool ok = false;
        try {
            ok = readSyslogBlock(file.get(), count);
        } catch (const platform::SocketError&) {
            // The link has said so already; what came stays in the file.
            ok = false;
        }
        taken += count;
        if (!ok) {
            save.end = first ? SyslogSave::End::FirstFailed : SyslogSave::End::LaterFailed;
            break;
        }
        save.lines += count;
        if (count <= LAST_BLOCK_LINES)
            break;
    }
    if (!file.close())
        return {SyslogSave::End::NotWritten, taken};
    return save;
}
