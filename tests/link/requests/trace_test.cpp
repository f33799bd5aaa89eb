// The queue's lines in the link trace "MSGLOG.txt": every transaction leaves
// its construction, its start or time-out, and its end, each with its id.
#include "request_fixture.h"

#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include <unistd.h>

#include "link/com_queue.h"
#include "link/input_ring.h"
#include "link/serial.h"
#include "platform/clock.h"

namespace {

// Each test runs in a temporary folder of its own with the message log on, so trace() finds just
// that test's lines. A test lets its transactions finish and then compares the order of the lines.
// The end line is written when a TcomIO is destroyed, so the scopes of those objects shape the
// expected text.
class QueueTrace : public testing::Test, protected PeerLink {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        previous = cwd;
        ASSERT_EQ(chdir(folder.path().toLocal8Bit().constData()), 0);
        linkState.msgLogOn = 1;
        open(LinkKind::Serial);
    }
    void TearDown() override
    {
        // The link closes while the folder is still current, and the old directory is restored
        // before the folder member is destroyed and removes itself.
        close();
        EXPECT_EQ(chdir(previous.c_str()), 0);
    }

    static std::string trace()
    {
        std::ifstream in("MSGLOG.txt", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Every line in the order given, anything between them.
    static void expectInOrder(const std::string& text, std::initializer_list<const char*> lines)
    {
        // The search resumes behind the last match, so a line listed twice must also occur twice.
        std::size_t at = 0;
        for (const char* line : lines) {
            const std::size_t found = text.find(line, at);
            ASSERT_NE(found, std::string::npos) << "missing in order: " << line << "\nin:\n" << text;
            at = found + std::strlen(line);
        }
    }

    QTemporaryDir folder;
    std::string previous;
};

TEST_F(QueueTrace, ARequestIsFramedByItsQueueLines)
{
    SettingsVars settings{};
    ASSERT_TRUE(getSettings(settings));
    expectInOrder(trace(), {"COM: Construct 34\n", "COM: Start 34\n", "SEND: '<<CC>'", "'34'", "'2611<E>>'",
                            "COM: Destruct 34\n"});
    // The link was free, so the request started without queuing.
    EXPECT_EQ(trace().find("COM: Wait"), std::string::npos);
}

TEST_F(QueueTrace, AWaiterThatGivesUpTracesWaitAndTimeoutAndOnlyTheOwnerItsRingFlags)
{
    std::atomic<bool> owns{false};
    std::atomic<bool> release{false};
    std::thread owner([&] {
        TcomIO t(1);
        ASSERT_FALSE(t.Wait(10000));
        // Set by hand to give the owner's end a flag to report, seen below as COM-error=1.
        linkState.com.flags = INPUT_NO_DATA;
        owns = true;
        while (!release)
            platform::sleepMs(5);
    });
    while (!owns)
        platform::sleepMs(5);
    {
        TcomIO waiter(2);
        EXPECT_TRUE(waiter.Wait(300));
    }
    // The waiter is already destroyed here, which puts its Destruct 2 ahead of the owner's closing
    // lines.
    release = true;
    owner.join();
    expectInOrder(trace(), {"COM: Construct 1\n", "COM: Start 1\n", "COM: Construct 2\n", "COM: Wait 2\n",
                            "COM: Timeout 2\n", "COM: Destruct 2\n", "COM-error=1\n-->initInputBuffer(&com)\n",
                            "COM: Destruct 1\n"});
    // Only the owner of the ring reports its flags.
    const std::string text = trace();
    EXPECT_EQ(text.find("COM-error"), text.rfind("COM-error"));
    EXPECT_EQ(linkState.com.read, linkState.com.write);
}

}  // namespace
